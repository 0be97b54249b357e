#pragma once

#include "core/Services.h"
#include "core/titles/TitleList.h"

#include <QHash>
#include <QList>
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
class WindowOpeners;

// The main window. Other windows reach it through the methods below, never
// through its controls. Each control's objectName is the name it had in the
// window's original layout, which the language table and the options dialog
// look up (and tests find it by).
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    // services and windows must outlive the window.
    MainWindow(Services &services, WindowOpeners &windows, QWidget *parent = nullptr);
    ~MainWindow() override;

    Services &services() const { return m_services; }

    // Runs the load sequence; the program calls it once before showing.
    void load();
    // The table load() shows first.
    static QString firstTable() { return QStringLiteral("Programs"); }
    // The titles of table, being read elsewhere, for the list to take the
    // next time it is filled with table instead of reading them itself.
    void takeTitlesWhenLoading(const QString &table, std::future<TitlesRead> titles);

    // The window's commands, as its buttons, list menu and keys run them.
    void addRecord();      // "Добавить запись"
    void editRecord();     // "Редактировать запись...": the selected title and the text shown
    void deleteSelected(); // "Удалить запись", after asking; nothing selected: nothing
    void printRecord();    // "Печать"
    void saveRecord();     // "Сохранить запись..."
    void saveTitleList();  // "Сохранить список..."
    void showScreenshots();  // "Скриншот"
    void addScreenshot();    // "Добавить скриншот..."
    void goToSite();         // "Перейти на сайт": the selected title as an address
    void findInTexts();      // "Найти в текстах..."
    void openOptions();      // "Конфигурация"
    void openUpdate();       // "Обновить базу"
    void openAbout();        // "О программе..."
    void showKeyHelp();      // F1: the keys and where the catalogue lives
    // "Компактно" and "Дополнительно": switches the layout and remembers it.
    void chooseCompactLayout(bool compact);
    bool isCompactLayout() const { return m_compact; }
    // Moves a record into another category after asking the user.
    void moveRecordTo(const QString &text, const QString &title, const QString &targetTable,
                      const QString &moveName);

    // The category shown. Selecting one by its display name runs what a
    // choice in the category box runs.
    bool selectCategory(const QString &displayName);
    QString shownCategoryName() const;
    // Fills the list with the titles of the current table, anew.
    void loadCategory();

    // The list of titles. Selecting by code runs the record selection exactly
    // as a click does (and nothing when nothing changes).
    const TitleListModel &titles() const { return *m_titles; }
    QString selectedTitle() const;
    int selectedRow() const;  // -1 when nothing is selected
    void selectRow(int row);  // -1 clears the selection
    bool selectTitle(const QString &title);  // first entry equal to title
    int addTitle(const QString &title);      // inserted in sorted place; its row
    void removeRow(int row);
    int titleCount() const;
    QStringList titleList() const;  // in list order
    // The count label: prefix followed by the number of titles in the list.
    void showCount(const QString &prefix = QStringLiteral("Записей: "));
    // The record selection for the current entry, as a click runs it (the
    // screenshot commands run it again after adding a file).
    void runRecordSelection();

    // The record view's text as a record keeps it (CR LF line breaks), which
    // is what the user may have changed since it was read.
    QString shownRecordText() const;
    // The selected record as the record view read it from the catalogue: its
    // stored text (nullopt: a null Ref) and whether the view still shows it
    // as read. Nothing when the view shows no record read for the selection.
    struct RecordAsRead {
        std::optional<QString> stored;
        bool shownAsRead = false;
    };
    std::optional<RecordAsRead> selectedRecordAsRead() const;

    // When another program changed the catalogue since the window last
    // looked, reads the list again and keeps the selection where its title is
    // still listed (MainWindowRefresh.cpp). Gone: the selected record is no
    // longer there, and the user was told unless tellWhenGone is false.
    enum class CatchUp { Unchanged, Reloaded, Gone };
    CatchUp catchUpWithCatalogue(bool tellWhenGone = true);

    // Puts text into the search box, which searches as typing does.
    void searchFor(const QString &text);
    // "Скриншот" in the left column and the list menu.
    void setScreenshotAvailable(bool available);
    // "Редактировать", "Печать" and "Удалить запись" go grey until a title
    // is selected again.
    void disableRecordButtons();

    // The window's keys as the help window lists them, each with what it does.
    struct KeyHelpLine {
        QString keys;
        QString what;
    };
    QList<KeyHelpLine> keyHelp() const;

    // The welcome text shown after each loading until a title is selected.
    static QString welcomeText() { return QStringLiteral("Приветствуем в программе Quirkvale"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;  // MainWindowRefresh.cpp

private:
    // Building the window (MainWindowLayout.cpp).
    void createControls();
    void createMenu();
    void connectControls();
    void connectMenu();
    void nameControls();
    void applyColours();
    void loadBannerPictures();

    // Shell behaviour (MainWindow.cpp).
    void applyMainLook();
    void setCompactLayout(bool compact);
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
    void showAllMoveEntries();
    void recordSelected();
    bool listMousePress(QMouseEvent *event);
    bool listKeyPress(QKeyEvent *event);
    void reportDbFailure(const QString &what, const QString &error);
    // The text a move of title carries: the stored text exactly (a null one
    // as null) while the record view still shows it as read, else the view's.
    QString textToMove(const QString &title) const;

    // Keys (MainWindowKeys.cpp): every command on a key, and the list's
    // menu opened from the keyboard over the selected title.
    void createKeys();
    void openListMenuAtSelection();

    // Search (MainWindowSearch.cpp).
    void searchTextChanged(const QString &text);
    void selectFirstMatch();

    // The record buttons (MainWindowDelete.cpp): with no title selected they
    // go grey instead.
    void editSelectedOrDisable();
    void deleteSelectedOrDisable();

    // Reading the catalogue again (MainWindowRefresh.cpp).
    CatchUp reloadKeepingSelection(bool tellWhenGone);

    Services &m_services;
    WindowOpeners &m_windows;

    // Left column.
    QFrame *m_buttonColumn = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLabel *m_categoryLabel = nullptr;  // never shown: names the category box for screen readers
    AnimatedButton *m_printButton = nullptr;
    AnimatedButton *m_screenshotButton = nullptr;
    AnimatedButton *m_addButton = nullptr;
    AnimatedButton *m_editButton = nullptr;
    AnimatedButton *m_deleteButton = nullptr;
    AnimatedButton *m_compactButton = nullptr;
    AnimatedButton *m_optionsButton = nullptr;
    AnimatedButton *m_updateButton = nullptr;
    AnimatedButton *m_aboutButton = nullptr;
    QCheckBox *m_onTopCheck = nullptr;
    QLabel *m_countLabel = nullptr;

    // The rest of the window.
    QLineEdit *m_searchEdit = nullptr;
    QListView *m_titleListView = nullptr;
    QComboBox *m_categoryBox = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QLabel *m_runCountLabel = nullptr;
    AnimatedButton *m_fullLayoutButton = nullptr;
    QLabel *m_bannerPicture = nullptr;
    QLabel *m_bannerCloseMark = nullptr;
    QTimer *m_hintDimTimer = nullptr;
    QTimer *m_hintShowTimer = nullptr;

    // The list's context menu and its entries.
    QMenu *m_listMenu = nullptr;
    QAction *m_screenshotAction = nullptr;
    QAction *m_goToSiteAction = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_saveRecordAction = nullptr;
    QAction *m_saveListAction = nullptr;
    QAction *m_addScreenshotAction = nullptr;
    QAction *m_findInTextsAction = nullptr;  // also Ctrl+F anywhere in the window
    QMenu *m_moveMenu = nullptr;
    // The nine move entries, by target table name.
    QHash<QString, QAction *> m_moveEntries;

    TitleListModel *m_titles = nullptr;
    QString m_titlesReadTable;
    std::future<TitlesRead> m_titlesRead;
    bool m_compact = false;
    bool m_bannerLoaded = false;
    // Set while the list changes by code in ways that are no click (clearing,
    // removing an entry), so the record selection does not run.
    bool m_quietSelection = false;
    QString m_lastSearchText;
    // The record the record view was last filled with, and the view's text then.
    struct ShownRecord {
        QString table;
        QString title;
        std::optional<QString> stored;
        QString boxText;
    };
    std::optional<ShownRecord> m_shown;
    bool m_catchingUp = false;  // while the list is read again
};

// The main window of the run, or nullptr before it is created.
MainWindow *mainWindow();

}  // namespace qv
