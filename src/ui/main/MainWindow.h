#pragma once

#include "core/Services.h"

#include <QHash>
#include <QWidget>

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
// report back by changing them directly; every control's objectName is its
// member name.
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(Services &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    Services &services() const { return m_services; }

    // Left column.
    QFrame *Frame2 = nullptr;
    QLabel *Label3 = nullptr;
    AnimatedButton *Print_cmd = nullptr;
    AnimatedButton *cmdViewScreen = nullptr;
    AnimatedButton *cmdAddItem = nullptr;
    AnimatedButton *EditButton = nullptr;
    AnimatedButton *DeleteButton = nullptr;
    AnimatedButton *VistaButton3 = nullptr;
    AnimatedButton *cmdConfig = nullptr;
    AnimatedButton *cmdUpdate = nullptr;
    AnimatedButton *cmdAbout = nullptr;
    QCheckBox *chkOnTop = nullptr;
    QLabel *lblCount = nullptr;

    // The rest of the window.
    QLineEdit *txtSearch = nullptr;
    QListView *List1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPlainTextEdit *txtText = nullptr;
    QLabel *Label1 = nullptr;
    AnimatedButton *FullButton = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *Picture2 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    // The list's context menu and its entries.
    QMenu *lstMenu = nullptr;
    QAction *mnuScrShot = nullptr;
    QAction *mnuGoToSite = nullptr;
    QAction *mnuEditItem = nullptr;
    QAction *mnuDeleteItem = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuSaveItem = nullptr;
    QAction *mnuSaveList = nullptr;
    QAction *mnuAddScreenShot = nullptr;
    QAction *mnuFindInTexts = nullptr;  // also Ctrl+F anywhere in the window
    QMenu *mnu_move = nullptr;
    // The nine move entries (mnuTech, mnuWebSites, ...) by target table name.
    QAction *moveEntry(const QString &table) const { return m_moveEntries.value(table); }

    // Runs the load sequence; the program calls it once before showing.
    void load();

    // Fills List1 with the titles of currentTable.
    void LoadDB();
    void AllMenu();
    void SearchInList();
    // Moves a record into another category after asking the user.
    void MoveItem(const QString &text, const QString &title, const QString &targetTable,
                  const QString &moveName);
    // The text a move of title carries: the stored text exactly (a null one
    // as null) while txtText still shows it as read, else the box's content.
    QString textToMove(const QString &title) const;
    void setCompactLayout(bool compact);
    bool isCompactLayout() const { return m_compact; }

    // Selects a category by its display name, as a click in Combo1 does.
    bool selectCategory(const QString &displayName);
    // The record selection for the current entry of List1, as a click runs it
    // (the screenshot commands run it again after adding a file).
    void runRecordSelection();
    // Delete of the selected record after asking (no title selected: nothing).
    void deleteSelected();

    // List1 as the other windows use it. Selecting by code runs the record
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
    // Sets lblCount to prefix followed by the number of titles in List1.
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
    void GetSettingsMain();
    void onTopClicked();
    void bannerClicked();
    void bannerCloseClicked();
    void countLabelClicked();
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
    void deleteButtonClicked();
    void disableRecordButtons();

    Services &m_services;
    TitleListModel *m_titles = nullptr;
    QHash<QString, QAction *> m_moveEntries;
    bool m_compact = false;
    // Set while the list changes by code in ways that are no click (clearing,
    // removing an entry), so the record selection does not run.
    bool m_quietSelection = false;
    QString m_lastSearchText;
    // The record txtText was last filled with, and the box's content then.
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
