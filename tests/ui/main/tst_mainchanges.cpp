// The main window with another program writing the same catalogue.
#include "MainFixture.h"

#include "ui/controls/AnimatedButton.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>

using namespace qv;
using test::MainFixture;

namespace {

QString gone(const char *title)
{
    return QStringLiteral("Записи «%1» больше нет в базе: её удалила другая программа.")
        .arg(QString::fromUtf8(title));
}

// A main window over Alpha, Beta and Gamma with Beta selected.
MainWindow &loadWithBetaSelected(MainFixture &f)
{
    for (const char *t : {"Alpha", "Beta", "Gamma"})
        f.add(QString::fromLatin1(t));
    MainWindow &main = f.load();
    main.selectTitle(QStringLiteral("Beta"));
    f.prompter.calls.clear();
    return main;
}

}  // namespace

class tst_MainChanges : public QObject {
    Q_OBJECT

private slots:
    void catchesUpOnActivation_data()
    {
        QTest::addColumn<QByteArray>("otherSql");
        QTest::addColumn<QString>("typed");  // into the record view first; null: nothing
        QTest::addColumn<QStringList>("listAfter");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<QString>("viewAfter");
        QTest::addColumn<QStringList>("prompts");

        QTest::newRow("selected text changed")
            << QByteArray("UPDATE Programs SET Ref = 'новое' WHERE Name = 'Beta'") << QString()
            << QStringList{"Alpha", "Beta", "Gamma"} << "Beta" << "новое" << QStringList{};
        QTest::newRow("title added")
            << QByteArray("INSERT INTO Programs (Name, Ref) VALUES ('Delta', 'd')") << QString()
            << QStringList{"Alpha", "Beta", "Delta", "Gamma"} << "Beta" << "Beta text" << QStringList{};
        QTest::newRow("selected deleted")
            << QByteArray("DELETE FROM Programs WHERE Name = 'Beta'") << QString()
            << QStringList{"Alpha", "Gamma"} << "" << "" << QStringList{gone("Beta")};
        QTest::newRow("selected renamed")
            << QByteArray("UPDATE Programs SET Name = 'Beta 2' WHERE Name = 'Beta'") << QString()
            << QStringList{"Alpha", "Beta 2", "Gamma"} << "" << "" << QStringList{gone("Beta")};
        // The typing stays; an edit then finds the record changed and asks.
        QTest::newRow("selected text changed under typing")
            << QByteArray("UPDATE Programs SET Ref = 'новое' WHERE Name = 'Beta'") << "моя правка"
            << QStringList{"Alpha", "Beta", "Gamma"} << "Beta" << "моя правка" << QStringList{};
    }

    void catchesUpOnActivation()
    {
        QFETCH(QByteArray, otherSql);
        QFETCH(QString, typed);
        QFETCH(QStringList, listAfter);
        QFETCH(QString, selectedAfter);
        QFETCH(QString, viewAfter);
        QFETCH(QStringList, prompts);

        MainFixture f;
        MainWindow &main = loadWithBetaSelected(f);
        const test::MainControls ui(main);
        main.show();
        QWidget otherWindow;
        otherWindow.show();
        otherWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
        if (!typed.isNull())
            ui.textEdit()->setPlainText(typed);

        MainFixture::sql(otherSql.constData());
        QCOMPARE(main.titleList(), QStringList({"Alpha", "Beta", "Gamma"}));  // not yet
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        QCOMPARE(main.titleList(), listAfter);
        QCOMPARE(main.selectedTitle(), selectedAfter);
        QCOMPARE(ui.textEdit()->toPlainText(), viewAfter);
        QCOMPARE(f.prompter.texts(), prompts);
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: %1").arg(listAfter.size()));
        const bool selected = !selectedAfter.isEmpty();
        QCOMPARE(ui.editButton()->isEnabled(), selected);
        QCOMPARE(ui.deleteButton()->isEnabled(), selected);
        QCOMPARE(ui.printButton()->isEnabled(), selected);
    }

    void vanishedRecordStopsCommands_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *command : {"edit", "delete", "move", "print", "save", "click"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    void vanishedRecordStopsCommands()
    {
        QFETCH(QString, command);
        MainFixture f;
        MainWindow &main = loadWithBetaSelected(f);
        const test::MainControls ui(main);
        if (command == u"click")
            main.selectTitle(QStringLiteral("Alpha"));
        f.prompter.calls.clear();
        f.prompter.answers = {MsgResult::Yes};  // were anything asked
        MainFixture::sql("DELETE FROM Programs WHERE Name = 'Beta'");

        if (command == u"edit")
            emit ui.editButton()->clicked();
        else if (command == u"delete")
            test::pressKey(ui.titleListView(), Qt::Key_Delete);
        else if (command == u"move")
            ui.moveEntry(QStringLiteral("Games"))->trigger();
        else if (command == u"print")
            emit ui.printButton()->clicked();
        else if (command == u"save")
            main.saveRecord();
        else
            main.selectTitle(QStringLiteral("Beta"));  // still listed until then

        QCOMPARE(f.prompter.texts(), QStringList{gone("Beta")});
        QVERIFY(f.windows.opened.isEmpty());
        QVERIFY(f.dialogs.fileRequests.isEmpty());
        QVERIFY(f.dialogs.printRequests.isEmpty());
        QCOMPARE(f.stored(), QStringList({"Alpha", "Gamma"}));
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{});
        QCOMPARE(main.titleList(), QStringList({"Alpha", "Gamma"}));
        QCOMPARE(main.selectedRow(), -1);
        QCOMPARE(ui.textEdit()->toPlainText(), QString());
        QVERIFY(!ui.editButton()->isEnabled());
        QVERIFY(!ui.deleteButton()->isEnabled());
    }

    void moveCarriesTheTextAsItIsNow()
    {
        MainFixture f;
        MainWindow &main = loadWithBetaSelected(f);
        const test::MainControls ui(main);
        f.prompter.answers = {MsgResult::Yes};
        MainFixture::sql("UPDATE Programs SET Ref = 'чужая правка' WHERE Name = 'Beta'");
        ui.moveEntry(QStringLiteral("Games"))->trigger();
        QCOMPARE(f.storedText(QStringLiteral("Beta"), QStringLiteral("Games")), QStringLiteral("чужая правка"));
        QCOMPARE(f.stored(), QStringList({"Alpha", "Gamma"}));
    }
};

QTEST_MAIN(tst_MainChanges)
#include "tst_mainchanges.moc"
