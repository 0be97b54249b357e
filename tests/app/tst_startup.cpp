/*
 * Tests startProgram on a temporary program folder, with fakes that record questions, shell calls
 * and launches. It checks that a first start creates an empty catalogue, that the SplashScreen
 * option chooses between the splash (frmLogo) and the main window (frmMain), which list the main
 * window shows first, that an old kept copy of the list and its versions table are removed, and
 * that something other than a catalogue in the catalogue's place stops the start and is kept. init
 * resets the prompter and rebuilds Services before each test; cleanup deletes the top-level
 * windows a start left, so they cannot answer topLevel in the next test.
 */
#include "Fakes.h"

#include "app/Startup.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/catalogue/Catalogue.h"
#include "core/titles/TitleList.h"
#include "ui/main/MainWindow.h"

#include "PlainClient.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWidget>

using namespace qv;

namespace {
// Returns the first top-level widget that has the name and is visible, or null; hidden windows do
// not count.
QWidget *topLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}
}  // namespace

class tst_Startup : public QObject {
    Q_OBJECT

    test::RecordingPrompter prompter;
    test::RecordingShell shell;
    test::RecordingLauncher launcher;
    Services services;

private slots:
    void init()
    {
        // Assigning a fresh prompter clears its recorded calls and its onPrompt hook; rebuilding
        // services drops the last test's catalogue pointer, and each test then sets its own.
        prompter = {};
        services = {};
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
    }
    void cleanup()
    {
        // Windows without a parent are first gathered in QPointers: deleting one may delete
        // another, and that pointer is then null, so the delete that follows does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                windows.append(w);
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
    }

    void firstStartCreatesTheCatalogue_data()
    {
        QTest::addColumn<bool>("emptyFileLeft");
        QTest::newRow("no file") << false;
        // An interrupted copy left a file of no bytes: nothing to keep.
        QTest::newRow("0-byte file") << true;
    }
    void firstStartCreatesTheCatalogue()
    {
        QFETCH(bool, emptyFileLeft);
        test::TempProgramDir dir;
        services.catalogue = &dir.catalogue;
        // A catalogue file of zero bytes is left in place for the second row.
        if (emptyFileLeft)
            dir.write(QStringLiteral("Quirkvale.dat"), QByteArray());
        // SplashScreen 0 makes the main window open at once, so the count label can be read.
        writeOption(QStringLiteral("SplashScreen"), QStringLiteral("0"));
        // The hook runs while the question is asked: the catalogue is still zero bytes or missing
        // (a missing file also reads as size 0) and no main window exists yet.
        prompter.onPrompt = [](const test::PromptCall &) {
            // The box comes before the file and before any window.
            QCOMPARE(QFileInfo(databasePath()).size(), 0);
            QVERIFY(!topLevel(QStringLiteral("frmMain")));
        };
        QVERIFY(startProgram(services));
        // One warning comes, titled with the program's name, and afterwards the catalogue passes
        // its check, holds no records and the Programs table is current.
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Главний файл программы не найден!\r       Создан новый, Вы можете "
                                "загрузить базу с сервера обновлений!"));
        QCOMPARE(prompter.last().title, QStringLiteral("Quirkvale"));
        QCOMPARE(prompter.last().icon, MsgIcon::Warning);
        QVERIFY(dir.catalogue.check());
        QCOMPARE(app().versionShort, test::versionShort());
        QCOMPARE(app().versionFull, test::versionFull());
        QCOMPARE(app().currentTable, QStringLiteral("Programs"));
        QWidget *main = topLevel(QStringLiteral("frmMain"));
        QVERIFY(main);
        QCOMPARE(main->findChild<QLabel *>(QStringLiteral("lblCount"))->text(), QStringLiteral("Записей: 0"));

        // The next start finds the file, empty as it is, and says nothing.
        cleanup();
        prompter.calls.clear();
        prompter.onPrompt = nullptr;
        QVERIFY(startProgram(services));
        QCOMPARE(prompter.calls.size(), 0);
    }

    void splashOrMainWindow_data()
    {
        QTest::addColumn<QString>("splash");  // empty: no key
        QTest::addColumn<QString>("firstWindow");
        QTest::newRow("missing") << QString() << "frmLogo";
        QTest::newRow("1") << "1" << "frmLogo";
        QTest::newRow("True") << "True" << "frmLogo";
        QTest::newRow("0") << "0" << "frmMain";
        QTest::newRow("false") << "false" << "frmMain";
    }
    void splashOrMainWindow()
    {
        QFETCH(QString, splash);
        QFETCH(QString, firstWindow);
        test::TempProgramDir dir;
        services.catalogue = &dir.catalogue;
        QVERIFY(dir.catalogue.create());
        if (!splash.isNull())
            writeOption(QStringLiteral("SplashScreen"), splash);
        QVERIFY(startProgram(services));
        QVERIFY(topLevel(firstWindow));
        // While the splash is shown, the main window is not.
        if (firstWindow == QStringLiteral("frmLogo"))
            QVERIFY(!topLevel(QStringLiteral("frmMain")));
    }

    // The first list, read while the windows were built, is the one a load
    // of the category gives: the catalogue's order, every title.
    void theFirstListIsTheCataloguesOwn()
    {
        test::TempProgramDir dir;
        services.catalogue = &dir.catalogue;
        QVERIFY(dir.catalogue.create());
        writeOption(QStringLiteral("SplashScreen"), QStringLiteral("0"));
        const QStringList titles = {QStringLiteral("яблоко"), QStringLiteral("Арбуз"),
                                    QStringLiteral("apple"),  QStringLiteral("Apple"),
                                    QStringLiteral("арбуз"),  QStringLiteral("Zebra")};
        for (const QString &title : titles)
            QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Programs"), title, QStringLiteral("x")));
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Игра"), QStringLiteral("x")));
        QVERIFY(startProgram(services));
        QVERIFY(mainWindow());
        TitleList expected;
        // The expected list comes from TitleList::load on the same catalogue, so the test compares
        // with its order, whatever it is. The count equals the six Programs titles, so the Games
        // record is not in the list.
        QVERIFY(expected.load(dir.catalogue, QStringLiteral("Programs")));
        QCOMPARE(mainWindow()->titleList(), expected.titles());
        QCOMPARE(mainWindow()->titleCount(), titles.size());
        QVERIFY(prompter.calls.isEmpty());
    }

    // Earlier starts kept a copy of the first list beside the catalogue, and
    // list versions in it: a start takes both away, and shows the list the
    // catalogue holds whatever the copy said.
    void aStartRetiresTheKeptList()
    {
        test::TempProgramDir dir;
        services.catalogue = &dir.catalogue;
        QVERIFY(dir.catalogue.create());
        writeOption(QStringLiteral("SplashScreen"), QStringLiteral("0"));
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Есть"), QStringLiteral("x")));
        // A separate client on the catalogue file adds the versions table and sets user_version to
        // 3, as earlier starts left it; exec has to return an empty string.
        test::PlainClient other(dir.catalogue.path());
        QCOMPARE(other.exec(QStringLiteral("CREATE TABLE qv_list_versions (TableName TEXT PRIMARY KEY, "
                                           "Version BLOB NOT NULL); PRAGMA user_version = 3;")),
                 QString());
        // What a damaged copy might say: a title the catalogue lacks.
        dir.write(QStringLiteral("TitleCache.bin"), QByteArray("QVTLST02") + QByteArray(64, '\x01') +
                                                        QStringLiteral("Нет такой").toUtf8());
        QVERIFY(startProgram(services));
        QVERIFY(mainWindow());
        // Only the catalogue's title is shown, the copy file is gone and the versions table is
        // dropped, without any question.
        QCOMPARE(mainWindow()->titleList(), QStringList{QStringLiteral("Есть")});
        QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("TitleCache.bin"))));
        QCOMPARE(other.rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'qv_list_versions'")),
                 QStringList{"0"});
        QVERIFY(prompter.calls.isEmpty());
    }

    // Behind the splash the list is read when the main window opens: what
    // changed meanwhile is in it.
    void behindTheSplashTheListIsReadWhenTheWindowOpens()
    {
        test::TempProgramDir dir;
        services.catalogue = &dir.catalogue;
        QVERIFY(dir.catalogue.create());
        // No SplashScreen key is written, so the splash opens first.
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Раньше"), QStringLiteral("x")));
        QVERIFY(startProgram(services));
        QVERIFY(topLevel(QStringLiteral("frmLogo")));
        // This record is added after the start but before the main window opens, and it has to be
        // in the list.
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Позже"), QStringLiteral("x")));
        // Waits up to 10 seconds for the splash to give way to the main window.
        QTRY_VERIFY_WITH_TIMEOUT(topLevel(QStringLiteral("frmMain")), 10000);
        QCOMPARE(mainWindow()->titleList(),
                 (QStringList{QStringLiteral("Позже"), QStringLiteral("Раньше")}));
    }

    void foreignFilesAreReportedAndKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::newRow("random bytes") << QByteArray(3000, '\x93') << false;
        QTest::newRow("text file") << QByteArray("Список пасхалок\r\n") << false;
        // For the folder row the catalogue's name is taken by a folder and no bytes are written.
        QTest::newRow("folder") << QByteArray() << true;
    }
    void foreignFilesAreReportedAndKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        test::TempProgramDir dir;
        services.catalogue = &dir.catalogue;
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Quirkvale.dat")));
        else
            dir.write(QStringLiteral("Quirkvale.dat"), content);
        // The start fails: one critical question naming the file, and neither window opens.
        QVERIFY(!startProgram(services));
        QCOMPARE(prompter.calls.size(), 1);
        QVERIFY(prompter.last().text.contains(QStringLiteral("Quirkvale.dat")));
        QCOMPARE(prompter.last().icon, MsgIcon::Critical);
        QVERIFY(!topLevel(QStringLiteral("frmMain")) && !topLevel(QStringLiteral("frmLogo")));
        // What was found is kept: the folder is still a folder, and the file keeps every byte it
        // had.
        if (folder)
            QVERIFY(QFileInfo(dir.file(QStringLiteral("Quirkvale.dat"))).isDir());
        else
            QCOMPARE(dir.read(QStringLiteral("Quirkvale.dat")), content);
    }

    void unwritableProgramDir()
    {
        test::TempProgramDir dir;
        dir.write(QStringLiteral("plain-file"), "x");
        // A folder below a plain file can be created by nobody, root included.
        resetAppState(dir.file(QStringLiteral("plain-file/data")));
        Catalogue unreachable(databasePath());
        services.catalogue = &unreachable;
        QVERIFY(!startProgram(services));
        // Two questions: first the not-found warning, then one naming the file that could not be
        // created, and the start returns false.
        QCOMPARE(prompter.calls.size(), 2);
        QVERIFY(prompter.calls.at(0).text.startsWith(QStringLiteral("Главний файл")));
        QVERIFY(prompter.calls.at(1).text.contains(QStringLiteral("Quirkvale.dat")));
        QVERIFY(!topLevel(QStringLiteral("frmMain")));
    }
};

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
