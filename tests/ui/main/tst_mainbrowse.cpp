#include "MainFixture.h"

#include "core/SiteConfig.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/SafeFileName.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include <future>

using namespace qv;
using test::MainFixture;

class tst_MainBrowse : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void listSortsByLocaleIgnoringCaseAndKeepsDuplicates_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("C falls back to the root order")
            << QLocale::c()
            << QStringList{"apple", "Apple", "banana", "Zebra", "арбуз", "Банан", "ёлка", "ель",
                           "Жук", "жук"};
        QTest::newRow("Russian puts Cyrillic first")
            << QLocale(QLocale::Russian, QLocale::Russia)
            << QStringList{"арбуз", "Банан", "ёлка", "ель", "Жук", "жук", "apple", "Apple",
                           "banana", "Zebra"};
    }
    void listSortsByLocaleIgnoringCaseAndKeepsDuplicates()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, order);
        QLocale::setDefault(locale);
        MainFixture f;
        for (const char *t : {"Жук", "banana", "ель", "apple", "Zebra", "Банан", "жук", "ёлка",
                              "Apple", "арбуз"})
            f.add(QString::fromUtf8(t));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QCOMPARE(main.titleList(), order);
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 10"));

        // Added titles find their sorted place, after those that sort equal.
        const int row = main.addTitle(QStringLiteral("APPLE"));
        QCOMPARE(main.titleList().at(row), QStringLiteral("APPLE"));
        QCOMPARE(main.titleList().at(row - 1).toLower(), QStringLiteral("apple"));
        QVERIFY(main.titleList().at(row + 1).toLower() != QStringLiteral("apple"));
        QCOMPARE(main.titles().findExact(QStringLiteral("Apple")), order.indexOf("Apple"));
    }

    void choosingACategory()
    {
        MainFixture f;
        f.add(QStringLiteral("Word"));
        f.add(QStringLiteral("example.com"), QStringLiteral("site"), QStringLiteral("WebSites"));
        f.add(QStringLiteral("Another.org"), QStringLiteral("site 2"), QStringLiteral("WebSites"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QVERIFY(!ui.moveEntry(QStringLiteral("Programs"))->isVisible());
        QVERIFY(ui.moveEntry(QStringLiteral("WebSites"))->isVisible());
        QVERIFY(!ui.goToSiteAction()->isVisible());

        // With an empty search box nothing is selected.
        QVERIFY(main.selectCategory(QStringLiteral("Веб-сайты")));
        QCOMPARE(app().currentTable, QStringLiteral("WebSites"));
        QCOMPARE(main.selectedRow(), -1);
        QCOMPARE(ui.textEdit()->toPlainText(), MainWindow::welcomeText());
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 2"));
        QVERIFY(ui.moveEntry(QStringLiteral("Programs"))->isVisible());
        QVERIFY(!ui.moveEntry(QStringLiteral("WebSites"))->isVisible());
        QVERIFY(ui.goToSiteAction()->isVisible());

        // With text in it, the box empties and the first title is shown.
        ui.searchEdit()->setText(QStringLiteral("zzz"));
        QVERIFY(main.selectCategory(QStringLiteral("Веб-сайты")));
        QVERIFY(ui.searchEdit()->text().isEmpty());
        QCOMPARE(main.selectedTitle(), QStringLiteral("Another.org"));
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("site 2"));
        QVERIFY(ui.editButton()->isEnabled());

        ui.goToSiteAction()->trigger();
        QCOMPARE(f.shell.opened, QStringList{QStringLiteral("http://Another.org")});
        QCOMPARE(f.shell.showCommands, QList<int>{2});

        // An empty category is no failure.
        ui.searchEdit()->setText(QStringLiteral("x"));
        QVERIFY(main.selectCategory(QStringLiteral("Фильмы")));
        QCOMPARE(main.titleCount(), 0);
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 0"));
        QVERIFY(!ui.editButton()->isEnabled());
        QVERIFY(!ui.goToSiteAction()->isVisible());
        QVERIFY(f.prompter.calls.isEmpty());
        QCOMPARE(ui.categoryBox()->itemText(0), QStringLiteral("Бытовая техника"));
        QCOMPARE(ui.categoryBox()->itemText(8), QStringLiteral("Фильмы"));
    }

    // The start hands the window the first list, read while the window was
    // built: it is shown as given, once, and never for another table.
    void titlesReadAheadAreTakenOnce_data()
    {
        QTest::addColumn<QString>("readFor");
        QTest::addColumn<QStringList>("shownFirst");
        QTest::newRow("the first table") << "Programs" << QStringList{QStringLiteral("Прочитано заранее")};
        QTest::newRow("another table") << "Games" << QStringList{QStringLiteral("Из базы")};
    }
    void titlesReadAheadAreTakenOnce()
    {
        QFETCH(QString, readFor);
        QFETCH(QStringList, shownFirst);
        MainFixture f;
        f.add(QStringLiteral("Из базы"));
        f.main = std::make_unique<MainWindow>(f.services, f.windows);
        std::promise<TitlesRead> read;
        TitlesRead titles;
        titles.list.setTitles({QStringLiteral("Прочитано заранее")});
        read.set_value(std::move(titles));
        f.main->takeTitlesWhenLoading(readFor, read.get_future());
        f.main->load();
        QCOMPARE(f.main->titleList(), shownFirst);
        QCOMPARE(f.ui().countLabel()->text(), QStringLiteral("Записей: 1"));

        QVERIFY(f.main->selectCategory(QStringLiteral("Программы")));  // chosen again: read anew
        QCOMPARE(f.main->titleList(), QStringList{QStringLiteral("Из базы")});
    }

    // What was read ahead includes its failure, reported as a load's own.
    void aFailedReadAheadIsReported()
    {
        MainFixture f;
        f.main = std::make_unique<MainWindow>(f.services, f.windows);
        std::promise<TitlesRead> read;
        TitlesRead titles;
        titles.listed = DbResult::failure(QStringLiteral("диск не отвечает"));
        read.set_value(std::move(titles));
        f.main->takeTitlesWhenLoading(MainWindow::firstTable(), read.get_future());
        f.main->load();
        QCOMPARE(f.prompter.calls.size(), 1);
        QCOMPARE(f.prompter.last().text,
                 QStringLiteral("Не удалось загрузить список записей.\n\nдиск не отвечает"));
        QCOMPARE(f.main->titleCount(), 0);
    }

    void selectingATitleShowsItsRecord()
    {
        MainFixture f;
        f.add(QStringLiteral("Paint"), QStringLiteral("Line one\r\nLine two"));
        f.add(QStringLiteral("Calc: 2?"), QStringLiteral("calc"));
        f.add(QStringLiteral("Windows 7"));
        f.add(QStringLiteral("Empty"), QStringLiteral(""));
        f.dir.write(QStringLiteral("ScreenShots/Calc 2 1.png"), "png");
        f.dir.write(QStringLiteral("ScreenShots/Paintbrush.png"), "png");
        MainWindow &main = f.load();
        const test::MainControls ui(main);

        QVERIFY(main.selectTitle(QStringLiteral("Paint")));
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("Line one\nLine two"));
        QCOMPARE(app().selectedTitle, QStringLiteral("Paint"));
        QVERIFY(ui.editButton()->isEnabled());
        QVERIFY(ui.printButton()->isEnabled());
        QVERIFY(ui.deleteButton()->isEnabled());
        // "Paintbrush.png" begins with the title too.
        QVERIFY(ui.screenshotButton()->isEnabled());
        QVERIFY(ui.screenshotAction()->isEnabled());

        QVERIFY(main.selectTitle(QStringLiteral("Calc: 2?")));
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("calc"));
        QVERIFY(ui.screenshotButton()->isEnabled());

        QVERIFY(main.selectTitle(QStringLiteral("Empty")));
        QVERIFY(ui.textEdit()->toPlainText().isEmpty());
        QVERIFY(!ui.screenshotButton()->isEnabled());
        QVERIFY(!ui.screenshotAction()->isEnabled());

        QVERIFY(main.selectTitle(QStringLiteral("Windows 7")));
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Windows 7"));

        // Selecting what is selected runs nothing: the typed text stays.
        ui.textEdit()->setPlainText(QStringLiteral("typed"));
        main.selectRow(main.selectedRow());
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("typed"));
        QVERIFY(f.prompter.calls.isEmpty());
    }

    void safeFileNameDropsTheNineCharacters()
    {
        QCOMPARE(safeFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j. k")),
                 QStringLiteral("abcdefghij. k"));
        QCOMPARE(safeFileName(QStringLiteral("?*")), QString());
    }

    void rightClickPicksTheRowUnderThePointer()
    {
        MainFixture f;
        for (const char *t : {"a", "b", "c"})
            f.add(QString::fromLatin1(t));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QWidget *viewport = ui.titleListView()->viewport();

        // Far right, beyond the text of the entry, is still its row.
        const QRect second = ui.titleListView()->visualRect(main.titles().index(1));
        QTest::mouseClick(viewport, Qt::RightButton, {},
                          QPoint(viewport->width() - 3, second.center().y()));
        QCOMPARE(main.selectedTitle(), QStringLiteral("b"));
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("b text"));
        QVERIFY(ui.listMenu()->isVisible());
        ui.listMenu()->hide();

        // Below the last row: nothing selected, no menu, the text stays.
        const QRect third = ui.titleListView()->visualRect(main.titles().index(2));
        QTest::mouseClick(viewport, Qt::RightButton, {}, third.center() + QPoint(0, third.height()));
        QCOMPARE(main.selectedRow(), -1);
        QCOMPARE(app().selectedTitle, QString());
        QVERIFY(!ui.listMenu()->isVisible());
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("b text"));

        // A left click selects as usual and opens no menu.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, third.center());
        QCOMPARE(main.selectedTitle(), QStringLiteral("c"));
        QVERIFY(!ui.listMenu()->isVisible());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, third.center());
        QCOMPARE(main.selectedTitle(), QStringLiteral("c"));

        // Nor does a left click or double click below the last row.
        const QPoint below = third.center() + QPoint(0, 2 * third.height());
        QTest::mouseClick(viewport, Qt::LeftButton, {}, below);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
        QCOMPARE(main.selectedTitle(), QStringLiteral("c"));
        QCOMPARE(app().selectedTitle, QStringLiteral("c"));
        QVERIFY(ui.editButton()->isEnabled());
    }

    void listKeysAndDoubleClick()
    {
        MainFixture f;
        f.add(QStringLiteral("Shot"));
        f.add(QStringLiteral("Plain"));
        f.dir.write(QStringLiteral("ScreenShots/Shot.jpg"), "jpg");
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        f.prompter.answers = {MsgResult::No};

        test::pressKey(ui.titleListView(), Qt::Key_Delete);  // nothing selected: nothing
        QVERIFY(f.prompter.calls.isEmpty());

        QVERIFY(main.selectTitle(QStringLiteral("Plain")));
        test::pressKey(ui.titleListView(), Qt::Key_Space);
        QVERIFY(f.windows.opened.isEmpty());
        QCOMPARE(main.selectedTitle(), QStringLiteral("Plain"));

        QVERIFY(main.selectTitle(QStringLiteral("Shot")));
        test::pressKey(ui.titleListView(), Qt::Key_Space);
        QCOMPARE(f.windows.opened, QStringList{QStringLiteral("ShowScreenshots")});

        test::pressKey(ui.titleListView(), Qt::Key_Delete);
        QCOMPARE(f.prompter.calls.size(), 1);
        QCOMPARE(main.titleCount(), 2);

        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QRect row = ui.titleListView()->visualRect(main.titles().index(0));
        // As the platform reports it: a click, then a press followed by the double click.
        QTest::mouseClick(ui.titleListView()->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mousePress(ui.titleListView()->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(ui.titleListView()->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseRelease(ui.titleListView()->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(f.windows.opened.last(), QStringLiteral("ListDoubleClick"));
    }

    void menuEntriesOpenTheirWindows()
    {
        MainFixture f;
        f.add(QStringLiteral("One"));
        f.dir.write(QStringLiteral("ScreenShots/One.png"), "png");
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QVERIFY(main.selectTitle(QStringLiteral("One")));
        for (QAction *a : {ui.screenshotAction(), ui.printAction(), ui.saveRecordAction(),
                           ui.saveListAction(), ui.addScreenshotAction()})
            a->trigger();
        emit ui.printButton()->clicked();
        emit ui.screenshotButton()->clicked();
        QCOMPARE(f.windows.opened, QStringList({"ShowScreenshots", "AddScreenshot", "ShowScreenshots"}));
        // Saving and printing are the window's own: their dialogs (cancelled here).
        QCOMPARE(f.dialogs.printRequests.size(), 2);
        QStringList saveTitles;
        for (const FileDialogRequest &request : std::as_const(f.dialogs.fileRequests))
            saveTitles.append(request.title);
        QCOMPARE(saveTitles, QStringList({"Сохранение пасхалки", "Сохранение списка"}));
    }

    void editGetsTheTitleAndTheTextAsTyped()
    {
        MainFixture f;
        f.add(QStringLiteral("One"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);

        emit ui.editButton()->clicked();  // nothing selected
        QVERIFY(f.windows.opened.isEmpty());

        QVERIFY(main.selectTitle(QStringLiteral("One")));
        QVERIFY(ui.editButton()->isEnabled());
        ui.textEdit()->setPlainText(QStringLiteral("changed by hand"));
        QString title, text;
        f.windows.onOpen = [&](const QString &, MainWindow &) {
            title = main.selectedTitle();
            text = ui.textEdit()->toPlainText();
        };
        emit ui.editButton()->clicked();
        QCOMPARE(f.windows.opened, QStringList{QStringLiteral("frmEditItem")});
        QCOMPARE(title, QStringLiteral("One"));
        QCOMPARE(text, QStringLiteral("changed by hand"));
        ui.editAction()->trigger();
        QCOMPARE(f.windows.opened.size(), 2);

        // With the selection gone the button disables the record buttons.
        main.selectRow(-1);
        emit ui.editButton()->clicked();
        QCOMPARE(f.windows.opened.size(), 2);
        QVERIFY(!ui.editButton()->isEnabled());
        QVERIFY(!ui.printButton()->isEnabled());
        QVERIFY(!ui.deleteButton()->isEnabled());
    }

    void databaseFailuresAreReportedAndTheWindowGoesOn()
    {
        MainFixture f;
        f.add(QStringLiteral("One"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);

        MainFixture::sql("DROP TABLE Programs");
        QVERIFY(main.selectTitle(QStringLiteral("One")));
        QCOMPARE(f.prompter.calls.size(), 1);
        QCOMPARE(f.prompter.last().icon, MsgIcon::Critical);
        QVERIFY(f.prompter.last().text.contains(QStringLiteral("One")));
        QVERIFY(ui.textEdit()->toPlainText().isEmpty());
        QCOMPARE(app().selectedTitle, QStringLiteral("One"));
        QVERIFY(ui.editButton()->isEnabled());  // the later steps still ran

        main.loadCategory();
        QCOMPARE(f.prompter.calls.size(), 2);
        QCOMPARE(main.titleCount(), 0);
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 0"));

        QFile::remove(databasePath());
        QVERIFY(main.selectCategory(QStringLiteral("Игры")));
        QCOMPARE(f.prompter.calls.size(), 3);
        QCOMPARE(main.titleCount(), 0);
        QCOMPARE(app().currentTable, QStringLiteral("Games"));
    }

    // Search box.

    void searchSelectsTheFirstTitleWithThatBeginning()
    {
        MainFixture f;
        for (const char *t : {"Excel", "dos", "Doom", "Ёлка", "Ель", "Далеко", "дом", "Дорога"})
            f.add(QString::fromUtf8(t));
        MainWindow &main = f.load();
        const test::MainControls ui(main);

        test::typeText(ui.searchEdit(), QStringLiteral("d"));
        QCOMPARE(main.selectedTitle(), QStringLiteral("Doom"));
        test::typeText(ui.searchEdit(), QStringLiteral("os"));
        QCOMPARE(main.selectedTitle(), QStringLiteral("dos"));
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("dos text"));

        ui.searchEdit()->clear();
        test::typeText(ui.searchEdit(), QStringLiteral("ДО"));
        QCOMPARE(main.selectedTitle(), QStringLiteral("дом"));
        test::typeText(ui.searchEdit(), QStringLiteral("Р"));
        QCOMPARE(main.selectedTitle(), QStringLiteral("Дорога"));

        // No title begins with it: the selection and its record stay.
        test::typeText(ui.searchEdit(), QStringLiteral("огаX"));
        QCOMPARE(main.selectedTitle(), QStringLiteral("Дорога"));
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("Дорога text"));

        // "ё" and "е" are different letters here.
        ui.searchEdit()->setText(QStringLiteral("ёл"));
        QCOMPARE(main.selectedTitle(), QStringLiteral("Ёлка"));

        ui.searchEdit()->clear();
        QCOMPARE(main.selectedRow(), 0);
        QVERIFY(f.prompter.calls.isEmpty());
        QVERIFY(f.windows.opened.isEmpty());
    }

    void prefixesAreComparedAfterFoldingEachSide()
    {
        TitleListModel model;
        // U+0130 folds to two characters, so its folded copy is no prefix of
        // the title's folded beginning.
        model.setTitles({QStringLiteral("\u0130stanbul"), QStringLiteral("istanbul x"),
                         QStringLiteral("Short")});
        const int dotted = model.findExact(QStringLiteral("\u0130stanbul"));
        const int plain = model.findExact(QStringLiteral("istanbul x"));
        QCOMPARE(model.findPrefix(QStringLiteral("\u0130s")), dotted);
        QCOMPARE(model.findPrefix(QStringLiteral("is")), plain);
        QCOMPARE(model.findPrefix(QStringLiteral("ISTANBUL X")), plain);
        QCOMPARE(model.findPrefix(QStringLiteral("istanbul xy")), -1);
        QCOMPARE(model.findPrefix(QStringLiteral("sHO")), model.findExact(QStringLiteral("Short")));
        model.removeTitle(plain);
        QCOMPARE(model.findPrefix(QStringLiteral("is")), -1);
        QCOMPARE(model.findPrefix(QStringLiteral("sh")), model.findExact(QStringLiteral("Short")));
        const int row = model.insertTitle(QStringLiteral("Shore"));
        QCOMPARE(model.findPrefix(QStringLiteral("SHOR")), row);
    }

    void emptySearchInAnEmptyListSelectsNothing()
    {
        MainFixture f;
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        ui.searchEdit()->setText(QStringLiteral("a"));
        ui.searchEdit()->clear();
        QCOMPARE(main.selectedRow(), -1);
        QCOMPARE(ui.textEdit()->toPlainText(), MainWindow::welcomeText());
        QVERIFY(f.prompter.calls.isEmpty());
    }

    void hiddenWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("shell");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("selected");
        QTest::newRow("quiet_lamp") << QStringLiteral("quiet_lamp") << QStringList{"Form1"}
                                    << QStringList() << QString() << QString();
        QTest::newRow("capital") << QStringLiteral("Quiet_lamp") << QStringList() << QStringList()
                                 << QString() << QString();
        // The same keys under the Ukrainian and the Russian layout: both forms
        // are this word, and each match shows the tool.
        QTest::newRow("Cyrillic keys") << QStringLiteral("йгшуе_дфьз")
                                       << QStringList{"Form1", "Form1"} << QStringList()
                                       << QString() << QString();
        QTest::newRow("partner") << site::partnerHost() << QStringList()
                                 << QStringList{site::partnerSite()} << QString() << QString();
        QTest::newRow("fern") << QStringLiteral("fern") << QStringList{"frmLogo2"} << QStringList()
                              << QString() << QStringLiteral("Fernando");
        QTest::newRow("slang") << QStringLiteral("тюлькин") << QStringList() << QStringList()
                               << QStringLiteral("тюлькин") << QString();
    }
    void hiddenWords()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, shell);
        QFETCH(QString, lang);
        QFETCH(QString, selected);
        MainFixture f;
        f.add(QStringLiteral("Fernando"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        test::typeText(ui.searchEdit(), word.chopped(1));
        QVERIFY(f.windows.opened.isEmpty());
        QVERIFY(f.prompter.calls.isEmpty());
        test::typeText(ui.searchEdit(), word.right(1));
        QCOMPARE(f.windows.opened, opened);
        QCOMPARE(f.shell.opened, shell);
        if (!shell.isEmpty()) {
            QCOMPARE(f.prompter.calls.size(), 1);
            QCOMPARE(f.prompter.last().text, QStringLiteral("Добро пожаловать на сайт"));
            QCOMPARE(f.prompter.last().icon, MsgIcon::None);
            QCOMPARE(f.shell.showCommands, QList<int>{2});
        } else {
            QVERIFY(f.prompter.calls.isEmpty());
        }
        QCOMPARE(readOption(QStringLiteral("Lang"), QString()), lang);
        QCOMPARE(main.selectedTitle(), selected);

        // The same text set again is no change.
        ui.searchEdit()->setText(word);
        QCOMPARE(f.windows.opened, opened);
        QCOMPARE(f.shell.opened, shell);
    }

    void focusSelectsTheWholeSearchText()
    {
        MainFixture f;
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        ui.searchEdit()->setText(QStringLiteral("abc"));
        ui.titleListView()->setFocus(Qt::OtherFocusReason);
        ui.searchEdit()->deselect();
        ui.searchEdit()->setFocus(Qt::TabFocusReason);
        QCOMPARE(ui.searchEdit()->selectedText(), QStringLiteral("abc"));

        // Clicking into it also starts the hint timer.
        ui.hintShowTimer()->stop();
        QTest::mouseClick(ui.searchEdit(), Qt::LeftButton);
        QVERIFY(ui.hintShowTimer()->isActive());
    }
};

QTEST_MAIN(tst_MainBrowse)
#include "tst_mainbrowse.moc"
