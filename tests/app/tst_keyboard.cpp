// Every command of the program from the keyboard, in the program as it is
// wired: the main window's keys, its list menu, Tab, and the keys every
// dialog shares.
#include "OffscreenWarnings.h"
#include "ProgramFixture.h"

#include "ui/controls/AnimatedButton.h"
#include "ui/main/TitleListModel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>

using namespace qv;
using test::ProgramFixture;

namespace {

// Looks up a descendant of window by object name, searching through children of children as
// findChild does by default; it returns null when no widget has that name, so the callers that
// cast its result rely on the dialog having that control.
QWidget *control(QWidget *window, const char *name)
{
    return window->findChild<QWidget *>(QString::fromLatin1(name));
}

// The object name of the widget that holds keyboard focus, or an empty string when none does, so
// that a walk with Tab can be compared as a list of names.
QString focused()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

}  // namespace

// Every test slot builds its own ProgramFixture and starts the program through it, so selection,
// focus and written options begin afresh in each slot.
class tst_Keyboard : public QObject {
    Q_OBJECT

private slots:
    // The quiet call here and the loud one in cleanupTestCase bracket the whole run, one pair for
    // all slots.
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }

    // What each key of the main window opens or asks, with a title selected
    // or not; a key whose button is grey does nothing.
    void mainWindowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected");  // a window, "file:" title, "print", "ask:" text
        // The lambda keeps the five columns in one order, so a row cannot give them mixed up.
        const auto row = [](const char *name, int key, Qt::KeyboardModifiers modifiers,
                            const QString &selected, const QString &expected) {
            QTest::newRow(name) << key << modifiers << selected << expected;
        };
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const QString calc = QStringLiteral("Calculator");
        // Adding needs no title, so Ctrl+N is tried with nothing selected and still has to open
        // the add dialog.
        row("Ctrl+N adds", Qt::Key_N, ctrl, QString(), QStringLiteral("frmAddNewField"));
        row("F2 edits the selected title", Qt::Key_F2, none, calc, QStringLiteral("frmEditItem"));
        row("F2 without a title", Qt::Key_F2, none, QString(), QString());
        // The save shows no window: the request lands in f.dialogs.fileRequests and is matched by
        // the title after the "file:" prefix.
        row("Ctrl+S saves the record", Qt::Key_S, ctrl, calc, QStringLiteral("file:Сохранение пасхалки"));
        row("Ctrl+Shift+S saves the list", Qt::Key_S, ctrl | Qt::ShiftModifier, QString(),
            QStringLiteral("file:Сохранение списка"));
        row("Ctrl+P prints", Qt::Key_P, ctrl, calc, QStringLiteral("print"));
        row("Ctrl+P without a title", Qt::Key_P, ctrl, QString(), QString());
        // Calculator has more than one screenshot, so F3 opens the picker; pickerKeys picks its
        // second row.
        row("F3 shows the screenshots", Qt::Key_F3, none, calc, QStringLiteral("frmSelectScreenShot"));
        // With a single screenshot F3 goes straight to the viewer, without the picker.
        row("F3 with one screenshot", Qt::Key_F3, none, QStringLiteral("Блокнот"),
            QStringLiteral("frmScreen"));
        row("F3 without a title", Qt::Key_F3, none, QString(), QString());
        row("Ctrl+F finds in texts", Qt::Key_F, ctrl, QString(), QStringLiteral("frmSearch"));
        row("Ctrl+comma opens the options", Qt::Key_Comma, ctrl, QString(), QStringLiteral("frmOptions"));
        row("F5 opens the update", Qt::Key_F5, none, QString(), QStringLiteral("frmUpdate"));
        row("Shift+F1 opens about", Qt::Key_F1, Qt::ShiftModifier, QString(), QStringLiteral("frmAbout"));
        row("F1 opens the help", Qt::Key_F1, none, QString(), QStringLiteral("frmKeyHelp"));
        row("Delete in the list", Qt::Key_Delete, none, calc,
            QStringLiteral("ask:Вы действительно хотите удалить запись Calculator ?"));
    }
    void mainWindowKeys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        // selectRow(-1) clears the selection for the rows without a title; otherwise selectTitle
        // has to find the name, or the row fails here.
        if (selected.isEmpty())
            main->selectRow(-1);
        else
            QVERIFY(main->selectTitle(selected));
        // One answer is ready for the one question a row may ask, the Delete row's; No leaves the
        // catalogue as it was.
        f.prompter.answers = {MsgResult::No};
        // Delete belongs to the list; every other key is the window's, typed
        // wherever the focus is (the search box has it at the start).
        QWidget *target = key == Qt::Key_Delete ? control(main, "List1") : QApplication::focusWidget();
        // QApplication::focusWidget() is null when no widget has focus, and then the row fails
        // here instead of typing into nothing.
        QVERIFY(target);
        QString editedTitle;
        // whileModal types the key; the second lambda runs for each window that comes up, and a
        // window with a txtName line edit leaves its text in editedTitle, the last such window
        // winning.
        const QStringList opened = test::whileModal(
            [&] { QTest::keyClick(target, Qt::Key(key), modifiers); },
            [&](QWidget *w) {
                if (auto *title = w->findChild<QLineEdit *>(QStringLiteral("txtName")))
                    editedTitle = title->text();
            });

        // The events are gathered in a fixed order: windows, file requests, print requests,
        // questions. Each row expects at most one, so any extra event makes the list longer and
        // the compare fails.
        QStringList happened = opened;
        for (const FileDialogRequest &request : std::as_const(f.dialogs.fileRequests))
            happened.append(QStringLiteral("file:") + request.title);
        for (qsizetype i = 0; i < f.dialogs.printRequests.size(); ++i)
            happened.append(QStringLiteral("print"));
        for (const test::PromptCall &call : std::as_const(f.prompter.calls))
            happened.append(QStringLiteral("ask:") + call.text);
        QCOMPARE(happened, expected.isEmpty() ? QStringList() : QStringList{expected});
        // Only the edit dialog is checked further: its name field must show the selected title,
        // "Calculator" in that row.
        if (expected == QLatin1String("frmEditItem"))
            QCOMPARE(editedTitle, selected);
        // No key of the window may end the program: the launcher must not have recorded an exit.
        QVERIFY(f.launcher.exits.isEmpty());
    }

    // Ctrl+L is typed twice at the focused widget, so it works from anywhere in the window. Each
    // press flips the layout and writes the Compact option at once, "1" after the first press and
    // "0" after the second.
    void layoutKeySwitchesBothWays()
    {
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(main->isCompactLayout());
        QCOMPARE(readOption(QStringLiteral("Compact"), QString()), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!main->isCompactLayout());
        QCOMPARE(readOption(QStringLiteral("Compact"), QString()), QStringLiteral("0"));
    }

    // Tab runs through the columns left to right; the search box starts.
    void tabFollowsTheLayout_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QStringList>("order");
        // The list names the widget focused at the start and then each one after a Tab; it ends on
        // txtSearch again, which proves that the chain wraps.
        QTest::newRow("full") << false
                              << QStringList{QStringLiteral("txtSearch"), QStringLiteral("List1"),
                                             QStringLiteral("Combo1"), QStringLiteral("txtText"),
                                             QStringLiteral("chkOnTop"), QStringLiteral("txtSearch")};
        // The compact chain has no chkOnTop, so it comes back round one Tab sooner.
        QTest::newRow("compact") << true
                                 << QStringList{QStringLiteral("txtSearch"), QStringLiteral("List1"),
                                                QStringLiteral("Combo1"), QStringLiteral("txtText"),
                                                QStringLiteral("txtSearch")};
    }
    void tabFollowsTheLayout()
    {
        QFETCH(bool, compact);
        QFETCH(QStringList, order);
        ProgramFixture f;
        // Compact is written before start, so the window is built compact from the first and is
        // not switched afterwards.
        if (compact)
            writeOption(QStringLiteral("Compact"), QStringLiteral("1"));
        MainWindow *main = f.start();
        QVERIFY(main);
        // The first name is the focus at start, which checks that txtSearch begins. The loop then
        // presses Tab until the list is as long as order: 5 presses for the 6 names of the full
        // row, 4 for the compact one.
        QStringList visited{focused()};
        while (visited.size() < order.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(focused());
        }
        QCOMPARE(visited, order);
    }

    // The menu key and Shift+F10 open the list's menu over the selected
    // title; the arrows reach the move submenu and Enter moves.
    void listMenuByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    void listMenuByKeyboard()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        auto *list = main->findChild<QListView *>(QStringLiteral("List1"));
        auto *menu = main->findChild<QMenu *>(QStringLiteral("lstMenu"));
        auto *moveMenu = main->findChild<QMenu *>(QStringLiteral("mnu_move"));
        // Focus goes to the list, because the menu key and Shift+F10 belong to the list.
        list->setFocus();

        main->selectRow(-1);
        // With nothing selected the key must leave the menu closed.
        QTest::keyClick(list, Qt::Key(key), modifiers);
        QVERIFY(!menu->isVisible());  // no title, no menu

        QVERIFY(main->selectTitle(QStringLiteral("Calculator")));
        QTest::keyClick(list, Qt::Key(key), modifiers);
        // QTRY_VERIFY waits until the menu is shown.
        QTRY_VERIFY(menu->isVisible());
        const QRect entry = list->visualRect(main->titles().index(main->selectedRow()));
        // Opened from the keyboard, the menu sits at the bottom-left corner of the selected entry,
        // mapped from the viewport to screen coordinates.
        QCOMPARE(menu->pos(), list->viewport()->mapToGlobal(entry.bottomLeft()));
        // An action is active as soon as the menu opens, so Down moves on from it.
        QVERIFY(menu->activeAction());
        for (int i = 0; i < 20 && menu->activeAction() != moveMenu->menuAction(); ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), moveMenu->menuAction());
        QTest::keyClick(menu, Qt::Key_Right);
        QTRY_VERIFY(moveMenu->isVisible());
        QTRY_VERIFY(moveMenu->activeAction());
        // The move asks first; No keeps the record where it is. The question names the category
        // whose entry is active when the submenu opens.
        f.prompter.answers = {MsgResult::No};
        QTest::keyClick(moveMenu, Qt::Key_Return);
        QCOMPARE(f.prompter.texts(),
                 QStringList{QStringLiteral("Вы действительно хотите переместить запись Calculator "
                                            "в категорию Бытовая Техника ?")});
        // Enter in the submenu has closed the whole menu chain, the list's menu included.
        QVERIFY(!menu->isVisible());
    }

    // Escape closes every dialog and nothing more: the program goes on.
    void escapeClosesDialogs_data()
    {
        QTest::addColumn<int>("opening");
        // One row for each entry of Openings, named after the window it must open.
        for (int i = 0; i < int(std::size(Openings)); ++i)
            QTest::newRow(Openings[i].name) << i;
    }
    void escapeClosesDialogs()
    {
        QFETCH(int, opening);
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        // The title is selected first, because editing and the screenshots need one.
        QVERIFY(main->selectTitle(QString::fromUtf8(Openings[opening].title)));
        QStringList closedByEscape;
        const QStringList opened = test::whileModal([&] { Openings[opening].open(*main); }, [&](QWidget *w) {
            // Escape goes to the focused widget, or to the window itself when nothing has focus; a
            // window hidden after the key is counted as closed by Escape.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            QTest::keyClick(target, Qt::Key_Escape);
            if (!w->isVisible())
                closedByEscape.append(w->objectName());
        });
        // Exactly one window opens, the entry's own: the frmScreen row opens the viewer and not
        // the picker.
        QCOMPARE(opened, QStringList{QString::fromLatin1(Openings[opening].name)});
        QCOMPARE(closedByEscape, opened);
        // Escape closes only the dialog: no exit is recorded and the main window stays shown.
        QVERIFY(f.launcher.exits.isEmpty());
        QVERIFY(main->isVisible());
    }

    // Ctrl+Enter presses the main button of the dialog it is typed in.
    void ctrlEnterConfirms()
    {
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        QVERIFY(main->selectTitle(QStringLiteral("Calculator")));
        // The checks run inside the callback, while the add dialog is current. Ctrl+Return typed
        // in its text field has to close it.
        test::whileModal([&] { main->addRecord(); }, [&](QWidget *w) {
            static_cast<QLineEdit *>(control(w, "Text1"))->setText(QStringLiteral("Paint"));
            auto *text = static_cast<QPlainTextEdit *>(control(w, "txtText"));
            text->setPlainText(QStringLiteral("Нарисуйте"));
            QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(!w->isVisible());
        });
        // The record is added, its confirmation is the only question, and the new title becomes
        // the selection.
        QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Запись добавлена!")});
        QCOMPARE(main->selectedTitle(), QStringLiteral("Paint"));

        // The edit opens on the selection, so it edits Paint.
        test::whileModal([&] { main->editRecord(); }, [&](QWidget *w) {
            auto *text = static_cast<QPlainTextEdit *>(control(w, "txtText"));
            text->setPlainText(QStringLiteral("Нарисуйте кистью"));
            // With the cursor at the end, the plain Return below adds an empty line after the text
            // and does not split it.
            text->moveCursor(QTextCursor::End);
            // Enter alone is a new line in the text, not a save.
            QTest::keyClick(text, Qt::Key_Return);
            QVERIFY(w->isVisible());
            // Ctrl with the keypad's Enter counts as Ctrl+Enter too.
            QTest::keyClick(text, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(f.prompter.texts().last(), QStringLiteral("Запись обновлена!"));
        std::optional<QString> stored;
        QVERIFY(f.dir->catalogue.readRecordText(QStringLiteral("Programs"), QStringLiteral("Paint"), stored));
        // The stored text keeps the line added by Return, saved with a CR LF line end: "Нарисуйте
        // кистью" plus Return becomes "Нарисуйте кистью\r\n".
        QCOMPARE(stored, std::optional<QString>(QStringLiteral("Нарисуйте кистью\r\n")));
    }

    // In the picker Enter views the chosen picture and Delete offers to delete it.
    void pickerKeys()
    {
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        QVERIFY(main->selectTitle(QStringLiteral("Calculator")));
        // No to the deletion keeps the picture, so the Return after it still has one to view.
        f.prompter.answers = {MsgResult::No};
        const QStringList opened = test::whileModal([&] { main->showScreenshots(); }, [&](QWidget *w) {
            // The callback runs for the viewer as well, and only the picker gets keys.
            if (w->objectName() != QLatin1String("frmSelectScreenShot"))
                return;
            auto *files = static_cast<QListView *>(control(w, "File1"));
            // Row 1, the second picture, is made current before both keys.
            files->setCurrentIndex(files->model()->index(1, 0));
            QTest::keyClick(files, Qt::Key_Delete);
            QTest::keyClick(files, Qt::Key_Return);
        });
        QCOMPARE(opened, (QStringList{QStringLiteral("frmSelectScreenShot"), QStringLiteral("frmScreen")}));
        QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Вы действительно хотите удалить этот скриншот?")});
        QCOMPARE(app().screenshotPath.section(u'/', -1), QStringLiteral("Calculator 2.png"));
    }

    void helpListsTheKeysAndTheCatalogue()
    {
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        QString help;
        test::whileModal([&] { main->showKeyHelp(); }, [&](QWidget *w) {
            help = static_cast<QPlainTextEdit *>(control(w, "txtKeys"))->toPlainText();
            // The focus check runs while the help dialog is open: its key list must have the
            // focus.
            QCOMPARE(focused(), QStringLiteral("txtKeys"));
        });
        // Each line is looked for as a substring of the help text, and a miss reports the line
        // that was not found.
        for (const char *line : {"Ctrl+N — добавить запись", "F2 — редактировать выбранную запись",
                                 "Ctrl+Shift+S — сохранить список записей в файл",
                                 "Menu, Shift+F10 — меню выбранной записи (в списке)",
                                 "Ctrl+Enter — главная кнопка окна"})
            QVERIFY2(help.contains(QString::fromUtf8(line)), line);
        // The help ends with the catalogue's path from databasePath(), written with the platform's
        // own separators.
        QVERIFY(help.endsWith(QStringLiteral("Каталог записей лежит в файле:\n") +
                              QDir::toNativeSeparators(databasePath())));
    }

private:
    // A dialog that escapeClosesDialogs opens: name is the object name of the window that has to
    // appear. open is a plain function pointer, so lambdas without captures fit in the constexpr
    // table.
    struct Opening {
        const char *name;
        const char *title;  // selected first
        void (*open)(MainWindow &main);
    };
    // Both screenshot rows call showScreenshots; the title decides which window comes up: the
    // picker for Calculator, the viewer alone for Блокнот.
    static constexpr Opening Openings[] = {
        {"frmAddNewField", "Calculator", [](MainWindow &m) { m.addRecord(); }},
        {"frmEditItem", "Calculator", [](MainWindow &m) { m.editRecord(); }},
        {"frmOptions", "Calculator", [](MainWindow &m) { m.openOptions(); }},
        {"frmUpdate", "Calculator", [](MainWindow &m) { m.openUpdate(); }},
        {"frmAbout", "Calculator", [](MainWindow &m) { m.openAbout(); }},
        {"frmSelectScreenShot", "Calculator", [](MainWindow &m) { m.showScreenshots(); }},
        {"frmScreen", "Блокнот", [](MainWindow &m) { m.showScreenshots(); }},
        {"frmKeyHelp", "Calculator", [](MainWindow &m) { m.showKeyHelp(); }},
        {"frmSearch", "Calculator", [](MainWindow &m) { m.findInTexts(); }},
    };
};

// Creates the application object and runs each private slot as a test, data slots first.
QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
