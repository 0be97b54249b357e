#pragma once

#include "core/Services.h"
#include "core/titles/TitleList.h"

#include <QHash>
#include <QWidget>

#include <future>
#include <optional>

class QAction;
class QCloseEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QTimer;

namespace qv {

class TitleListModel;
class AnimatedButton;

// The main window. Its controls are public, as the dialogs of the program
// report back by changing them directly. Each control's objectName is the name
// it had in the window's original layout, which the language table and the
// window registry look up.
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(Services &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    Services &services() const { return m_services; }

    // Left column.
    QFrame *buttonColumn = nullptr;
    QLabel *searchLabel = nullptr;
    AnimatedButton *printButton = nullptr;
    AnimatedButton *screenshotButton = nullptr;
    AnimatedButton *addButton = nullptr;
    AnimatedButton *editButton = nullptr;
    AnimatedButton *deleteButton = nullptr;
    AnimatedButton *compactButton = nullptr;
    AnimatedButton *optionsButton = nullptr;
    AnimatedButton *updateButton = nullptr;
    AnimatedButton *aboutButton = nullptr;
    QCheckBox *onTopCheck = nullptr;
    QLabel *countLabel = nullptr;

    // The rest of the window.
    QLineEdit *searchEdit = nullptr;
    QListView *titleListView = nullptr;
    QComboBox *categoryBox = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    QLabel *runCountLabel = nullptr;
    AnimatedButton *fullLayoutButton = nullptr;
    QLabel *bannerPicture = nullptr;
    QLabel *bannerCloseMark = nullptr;
    QTimer *hintDimTimer = nullptr;
    QTimer *hintShowTimer = nullptr;

    // The list's context menu and its entries.
    QMenu *listMenu = nullptr;
    QAction *screenshotAction = nullptr;
    QAction *goToSiteAction = nullptr;
    QAction *editAction = nullptr;
    QAction *deleteAction = nullptr;
    QAction *printAction = nullptr;
    QAction *saveRecordAction = nullptr;
    QAction *saveListAction = nullptr;
    QAction *addScreenshotAction = nullptr;
    QAction *findInTextsAction = nullptr;  // also Ctrl+F anywhere in the window
    QMenu *moveMenu = nullptr;
    // The nine move entries, by target table name.
    QAction *moveEntry(const QString &table) const { return m_moveEntries.value(table); }

    // Runs the load sequence; the program calls it once before showing.
    void load();
    // The table load() shows first.
    static QString firstTable() { return QStringLiteral("Programs"); }
    // The titles of table, being read elsewhere, for the list to take the
    // next time it is filled with table instead of reading them itself.
    void takeTitlesWhenLoading(const QString &table, std::future<TitlesRead> titles);

    // Fills titleListView with the titles of currentTable.
    void loadCategory();
    void showAllMoveEntries();
    void selectFirstMatch();
    // Moves a record into another category after asking the user.
    void moveRecordTo(const QString &text, const QString &title, const QString &targetTable,
                      const QString &moveName);
    // The text a move of title carries: the stored text exactly (a null one
    // as null) while textEdit still shows it as read, else the box's content.
    QString textToMove(const QString &title) const;
    void setCompactLayout(bool compact);
    bool isCompactLayout() const { return m_compact; }

    // Selects a category by its display name, as a click in categoryBox does.
    bool selectCategory(const QString &displayName);
    // The record selection for the current entry of titleListView, as a click runs it
    // (the screenshot commands run it again after adding a file).
    void runRecordSelection();
    // Delete of the selected record after asking (no title selected: nothing).
    void deleteSelected();

    // titleListView as the other windows use it. Selecting by code runs the record
    // selection exactly as a click does (and nothing when nothing changes).
    TitleListModel *titles() const { return m_titles; }
    QString selectedTitle() const;
    int selectedRow() const;  // -1 when nothing is selected
    void selectRow(int row);  // -1 clears the selection
    bool selectTitle(const QString &title);  // first entry equal to title
    int addTitle(const QString &title);      // inserted in sorted place; its row
    void removeRow(int row);
    int titleCount() const;
    QStringList titleList() const;  // in list order
    // Sets countLabel to prefix followed by the number of titles in titleListView.
    void showCount(const QString &prefix = QStringLiteral("Записей: "));

    // The welcome text shown after each loading until a title is selected.
    static QString welcomeText() { return QStringLiteral("Приветствуем в программе Quirkvale"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Building the window (MainWindowLayout.cpp).
    void createControls();
    void createMenu();
    void connectControls();
    void applyColours();
    void loadBannerPictures();

    // Shell behaviour (MainWindow.cpp).
    void applyMainLook();
    void applyOnTop();
    void openPartnerSites();
    void hideBanner();
    void openCountLabelLink();
    void startSearchHint();
    void hiddenMessage();
    void endProgram();
    bool handleWindowKey(QKeyEvent *event);

    // Browsing (MainWindowBrowse.cpp).
    void categoryChosen();
    void recordSelected();
    bool listMousePress(QMouseEvent *event);
    bool listKeyPress(QKeyEvent *event);
    void editRecord();
    void goToSite();
    void reportDbFailure(const QString &what, const QString &error);

    // Search (MainWindowSearch.cpp).
    void searchTextChanged(const QString &text);

    // Delete (MainWindowDelete.cpp).
    void deleteSelectedOrDisable();
    void disableRecordButtons();

    Services &m_services;
    TitleListModel *m_titles = nullptr;
    QString m_titlesReadTable;
    std::future<TitlesRead> m_titlesRead;
    QHash<QString, QAction *> m_moveEntries;
    bool m_compact = false;
    bool m_bannerLoaded = false;
    // Set while the list changes by code in ways that are no click (clearing,
    // removing an entry), so the record selection does not run.
    bool m_quietSelection = false;
    QString m_lastSearchText;
    // The record textEdit was last filled with, and the box's content then.
    struct ShownRecord {
        QString table;
        QString title;
        std::optional<QString> stored;
        QString boxText;
    };
    std::optional<ShownRecord> m_shown;
};

// The main window of the run, or nullptr before it is created.
MainWindow *mainWindow();

}  // namespace qv
