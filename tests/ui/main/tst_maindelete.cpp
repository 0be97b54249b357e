#include "MainFixture.h"

#include "ui/controls/AnimatedButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace qv;
using test::MainFixture;

namespace {
const QString Programs = QStringLiteral("Programs");
}

class tst_MainDelete : public QObject {
    Q_OBJECT

private slots:
    void deleteAsksThenRemovesInPlace_data()
    {
        QTest::addColumn<int>("how");  // 0 button, 1 menu entry, 2 Delete key
        QTest::newRow("button") << 0;
        QTest::newRow("menu") << 1;
        QTest::newRow("key") << 2;
    }
    void deleteAsksThenRemovesInPlace()
    {
        QFETCH(int, how);
        MainFixture f;
        for (const char *t : {"Alpha", "Beta", "Gamma"})
            f.add(QString::fromLatin1(t));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        auto remove = [&] {
            if (how == 0)
                emit ui.deleteButton()->clicked();
            else if (how == 1)
                ui.deleteAction()->trigger();
            else
                test::pressKey(ui.titleListView(), Qt::Key_Delete);
        };
        QVERIFY(main.selectTitle(QStringLiteral("Beta")));

        f.prompter.answers = {MsgResult::No};
        remove();
        QCOMPARE(f.prompter.last().text, QStringLiteral("Вы действительно хотите удалить запись Beta ?"));
        QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
        QCOMPARE(f.prompter.last().icon, MsgIcon::Question);
        QCOMPARE(f.prompter.last().buttons, MsgButtons::YesNo);
        QCOMPARE(f.stored(), QStringList({"Alpha", "Beta", "Gamma"}));
        QCOMPARE(main.selectedTitle(), QStringLiteral("Beta"));
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("Beta text"));

        remove();  // answered Yes
        QCOMPARE(f.prompter.calls.size(), 2);
        QCOMPARE(f.stored(), QStringList({"Alpha", "Gamma"}));
        QCOMPARE(main.titleList(), QStringList({"Alpha", "Gamma"}));
        QCOMPARE(main.selectedRow(), -1);
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 2"));
        QVERIFY(ui.textEdit()->toPlainText().isEmpty());
        // The buttons stay as they were until clicked without a selection.
        QVERIFY(ui.deleteButton()->isEnabled());
    }

    void nothingSelected()
    {
        MainFixture f;
        f.add(QStringLiteral("Alpha"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QVERIFY(main.selectTitle(QStringLiteral("Alpha")));
        main.selectRow(-1);
        ui.deleteAction()->trigger();
        test::pressKey(ui.titleListView(), Qt::Key_Delete);
        QVERIFY(ui.deleteButton()->isEnabled());
        emit ui.deleteButton()->clicked();
        QVERIFY(f.prompter.calls.isEmpty());
        QVERIFY(!ui.deleteButton()->isEnabled());
        QVERIFY(!ui.editButton()->isEnabled());
        QVERIFY(!ui.printButton()->isEnabled());
        QCOMPARE(f.stored(), QStringList{QStringLiteral("Alpha")});
    }

    void deleteWithSearchTextSelectsTheFirstThenEmptiesTheText()
    {
        MainFixture f;
        for (const char *t : {"Alpha", "Beta", "Gamma"})
            f.add(QString::fromLatin1(t));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        test::typeText(ui.searchEdit(), QStringLiteral("ga"));
        QCOMPARE(main.selectedTitle(), QStringLiteral("Gamma"));
        main.deleteSelected();
        QVERIFY(ui.searchEdit()->text().isEmpty());
        QCOMPARE(main.selectedTitle(), QStringLiteral("Alpha"));
        QVERIFY(ui.textEdit()->toPlainText().isEmpty());
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 2"));
    }

    void deletingTheOnlyRecord()
    {
        MainFixture f;
        f.add(QStringLiteral("Only"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QVERIFY(main.selectTitle(QStringLiteral("Only")));
        main.deleteSelected();
        QCOMPARE(main.titleCount(), 0);
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 0"));
        QCOMPARE(f.stored(), QStringList());
    }

    void sharedTitleLosesOnlyTheFirstRecord_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("delete") << false;
        QTest::newRow("move") << true;
    }
    void sharedTitleLosesOnlyTheFirstRecord()
    {
        QFETCH(bool, move);
        MainFixture f;
        f.add(QStringLiteral("Twin"), QStringLiteral("first"));
        f.add(QStringLiteral("Other"));
        f.add(QStringLiteral("Twin"), QStringLiteral("second"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QCOMPARE(main.titleList(), QStringList({"Other", "Twin", "Twin"}));
        main.selectRow(2);
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("first"));
        if (move)
            ui.moveEntry(QStringLiteral("Games"))->trigger();
        else
            main.deleteSelected();
        QCOMPARE(main.titleList(), QStringList({"Other", "Twin"}));
        QCOMPARE(f.stored(), QStringList({"Other", "Twin"}));
        QCOMPARE(f.storedText(QStringLiteral("Twin")), QStringLiteral("second"));
        if (move)
            QCOMPARE(f.storedText(QStringLiteral("Twin"), QStringLiteral("Games")),
                     QStringLiteral("first"));
    }

    void moveAsksWithTheMoveName_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("moveName");
        QTest::newRow("Tech") << QStringLiteral("Tech") << QStringLiteral("Бытовая Техника");
        QTest::newRow("WebSites") << QStringLiteral("WebSites") << QStringLiteral("Веб-Сайты");
        QTest::newRow("Games") << QStringLiteral("Games") << QStringLiteral("Игры");
        QTest::newRow("Other") << QStringLiteral("Other") << QStringLiteral("Разное");
    }
    void moveAsksWithTheMoveName()
    {
        QFETCH(QString, table);
        QFETCH(QString, moveName);
        MainFixture f;
        f.add(QStringLiteral("Alpha"), QStringLiteral("stored"));
        f.add(QStringLiteral("Beta"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        test::typeText(ui.searchEdit(), QStringLiteral("al"));
        QCOMPARE(main.selectedTitle(), QStringLiteral("Alpha"));
        ui.textEdit()->setPlainText(QStringLiteral("edited\nin the box"));

        f.prompter.answers = {MsgResult::No};
        ui.moveEntry(table)->trigger();
        QCOMPARE(f.prompter.last().text,
                 QStringLiteral("Вы действительно хотите переместить запись Alpha в категорию ") +
                     moveName + QStringLiteral(" ?"));
        QCOMPARE(f.prompter.last().icon, MsgIcon::Question);
        QCOMPARE(f.prompter.last().buttons, MsgButtons::YesNo);
        QCOMPARE(f.stored(), QStringList({"Alpha", "Beta"}));
        QCOMPARE(f.stored(table), QStringList());
        QCOMPARE(main.titleCount(), 2);

        ui.moveEntry(table)->trigger();
        QCOMPARE(f.stored(), QStringList{QStringLiteral("Beta")});
        QCOMPARE(f.stored(table), QStringList{QStringLiteral("Alpha")});
        // The text as it was in the box, not as it was stored, with the CR LF
        // line breaks a record keeps.
        QCOMPARE(f.storedText(QStringLiteral("Alpha"), table),
                 QStringLiteral("edited\r\nin the box"));
        QCOMPARE(main.titleList(), QStringList{QStringLiteral("Beta")});
        QVERIFY(ui.searchEdit()->text().isEmpty());
        QCOMPARE(main.selectedTitle(), QStringLiteral("Beta"));  // the emptied search chose it
        QVERIFY(ui.textEdit()->toPlainText().isEmpty());
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 1"));
        QCOMPARE(f.prompter.calls.size(), 2);
    }

    void moveIntoACategoryHoldingTheTitleMakesASecondRecord()
    {
        MainFixture f;
        f.add(QStringLiteral("Same"), QStringLiteral("program"));
        f.add(QStringLiteral("Same"), QStringLiteral("game"), QStringLiteral("Games"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QVERIFY(main.selectTitle(QStringLiteral("Same")));
        ui.moveEntry(QStringLiteral("Games"))->trigger();
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList({"Same", "Same"}));
        QCOMPARE(f.stored(), QStringList());
    }

    void failedMoveKeepsTheRecordWhereItWas()
    {
        MainFixture f;
        f.add(QStringLiteral("Keep me"), QStringLiteral("precious\r\nstone"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QVERIFY(main.selectTitle(QStringLiteral("Keep me")));
        MainFixture::sql("DROP TABLE Tech");

        ui.moveEntry(QStringLiteral("Tech"))->trigger();
        QCOMPARE(f.prompter.calls.size(), 2);  // the question, then the failure
        QCOMPARE(f.prompter.last().icon, MsgIcon::Critical);
        QVERIFY(f.prompter.last().text.contains(QStringLiteral("Keep me")));
        QCOMPARE(f.stored(), QStringList{QStringLiteral("Keep me")});
        QCOMPARE(f.storedText(QStringLiteral("Keep me")), QStringLiteral("precious\r\nstone"));
        QCOMPARE(main.titleList(), QStringList{QStringLiteral("Keep me")});
        QCOMPARE(main.selectedTitle(), QStringLiteral("Keep me"));
        QCOMPARE(ui.textEdit()->toPlainText(), QStringLiteral("precious\nstone"));

        // The window goes on working: the move elsewhere succeeds.
        ui.moveEntry(QStringLiteral("Games"))->trigger();
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Keep me")});
        // Moved untouched, the record arrives as it was stored.
        QCOMPARE(f.storedText(QStringLiteral("Keep me"), QStringLiteral("Games")),
                 QStringLiteral("precious\r\nstone"));
        QCOMPARE(main.titleCount(), 0);
    }

    void failedDeleteIsReportedAndChangesNothing()
    {
        MainFixture f;
        f.add(QStringLiteral("Alpha"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QVERIFY(main.selectTitle(QStringLiteral("Alpha")));
        QFile::remove(databasePath());
        main.deleteSelected();
        QCOMPARE(f.prompter.calls.size(), 2);
        QCOMPARE(f.prompter.last().icon, MsgIcon::Critical);
        QCOMPARE(main.titleList(), QStringList{QStringLiteral("Alpha")});
        QCOMPARE(main.selectedTitle(), QStringLiteral("Alpha"));
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 1"));
    }
};

QTEST_MAIN(tst_MainDelete)
#include "tst_maindelete.moc"
