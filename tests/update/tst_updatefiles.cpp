/*
 * Tests the helpers the update runs on: the addresses it downloads from, the connection count read
 * from Options.ini, the server's version file, which title lines may name a file, reading list and
 * record files in the code page, counting titles the catalogue lacks, and clearing the temporary
 * folders. Each test builds a test::TempProgramDir and writes its input files under it, mostly
 * under tmp/, where the helpers read them from. The new-title check and the record look-ups run
 * against a real SQLite catalogue, which two tests open a second time through sqlite3 directly,
 * once to lock it and once to store a NULL.
 */
#include "Fakes.h"

#include "core/AppState.h"
#include "core/Base64.h"
#include "core/CodePage.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/RecordLookup.h"
#include "core/SiteConfig.h"
#include "core/Sqlite.h"
#include "update/UpdateFiles.h"
#include "update/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

using namespace qv;
using namespace qv::update;

class tst_UpdateFiles : public QObject {
    Q_OBJECT

private slots:
    // The base address ends in a slash; the expected strings show how each helper adds the update
    // folder, the table and the record name to it.
    void addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const QString b = QStringLiteral("http://127.0.0.1:8080/");
        QTest::newRow("version file")
            << versionFileUrl(b) << b + QStringLiteral("/quirkvale_upd_new/ProgVer.ini");
        QTest::newRow("list") << listUrl(b, QStringLiteral("Games"))
                              << b + QStringLiteral("/quirkvale_upd_new//Games/spisok.txt");
        QTest::newRow("record") << recordUrl(b, QStringLiteral("Games"), QStringLiteral("Doom"))
                                << b + QStringLiteral("/quirkvale_upd_new/Games/base/Doom");
        QTest::newRow("record, blanks and Cyrillic")
            << recordUrl(b, QStringLiteral("OS"), QStringLiteral("Окна 7"))
            << b + QStringLiteral("/quirkvale_upd_new/OS/base/%D0%9E%D0%BA%D0%BD%D0%B0%207");
        // A record name is percent-escaped as one path segment: the «+» and «=» of a marked title,
        // and «/», «?» and «#», which could otherwise leave the base folder or end the path.
        QTest::newRow("record, marked")
            << recordUrl(b, QStringLiteral("Tech"), QStringLiteral("!Base64!yOPw+w=="))
            << b + QStringLiteral("/quirkvale_upd_new/Tech/base/!Base64!yOPw%2Bw%3D%3D");
        QTest::newRow("record, path characters escaped")
            << recordUrl(b, QStringLiteral("Other"), QStringLiteral("../a?b#c"))
            << b + QStringLiteral("/quirkvale_upd_new/Other/base/..%2Fa%3Fb%23c");
        QTest::newRow("news page")
            << newsPageUrl() << site::projectSite() + QStringLiteral("/quirkvale_upd_new/whatsnew.txt");
        // The news page stays on the project site when updates come from a web server; only a
        // file: folder gives a news page inside that folder.
        QTest::newRow("news page after a web server's run")
            << newsPageUrl(b) << site::projectSite() + QStringLiteral("/quirkvale_upd_new/whatsnew.txt");
        QTest::newRow("news page of a folder")
            << newsPageUrl(QStringLiteral("file:///usr/share/quirkvale/updates/"))
            << QStringLiteral("file:///usr/share/quirkvale/updates/quirkvale_upd_new/whatsnew.txt");
        QTest::newRow("download page")
            << downloadPageUrl() << site::projectSite() + QStringLiteral("/content/view/2/8/");
    }
    void addresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }

    // Six connections when the option is missing or empty; a number is rounded and then held
    // between 1 and 16, so 2.6 gives 3, 0 and -4 give 1, and 500 gives 16, as does a value too
    // large for an int.
    void connectionsOption_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<int>("connections");
        QTest::newRow("no file") << QByteArray() << 6;
        QTest::newRow("not set") << QByteArray("[Main]\r\nOnTop=1\r\n") << 6;
        QTest::newRow("empty") << QByteArray("[Main]\r\nConnections=\r\n") << 6;
        QTest::newRow("one") << QByteArray("[Main]\r\nConnections=1\r\n") << 1;
        QTest::newRow("eleven, blanks") << QByteArray("[Main]\r\nConnections = 11 \r\n") << 11;
        QTest::newRow("rounded") << QByteArray("[Main]\r\nConnections=2.6\r\n") << 3;
        QTest::newRow("zero") << QByteArray("[Main]\r\nConnections=0\r\n") << 1;
        QTest::newRow("negative") << QByteArray("[Main]\r\nConnections=-4\r\n") << 1;
        QTest::newRow("too many") << QByteArray("[Main]\r\nConnections=500\r\n") << 16;
        QTest::newRow("huge") << QByteArray("[Main]\r\nConnections=99999999999\r\n") << 16;
        // Text that is no number gives 1, not the default of 6.
        QTest::newRow("no number") << QByteArray("[Main]\r\nConnections=many\r\n") << 1;
    }
    void connectionsOption()
    {
        QFETCH(QByteArray, options);
        QFETCH(int, connections);
        test::TempProgramDir dir;
        // The no file row writes nothing, so downloadConnections finds no Options.ini at all.
        if (!options.isEmpty())
            dir.write(QStringLiteral("Options.ini"), options);
        QCOMPARE(downloadConnections(), connections);
    }

    // Section and key names match in any letter case and values are trimmed; a version is valid
    // only with a Build of digits alone, and text() joins the three parts with dots even when some
    // are missing, as «..new» shows.
    void versionFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("build");
        QTest::addColumn<QString>("text");
        QTest::newRow("ours") << QByteArray("[Update]\r\nMajor=6\r\nMinor=0\r\nBuild=670\r\n") << true << 670 << QStringLiteral("6.0.670");
        QTest::newRow("blanks, other case") << QByteArray("[update]\r\nmajor = 7 \r\nMINOR=1\r\nbuild= 680\r\n") << true << 680 << QStringLiteral("7.1.680");
        QTest::newRow("no build") << QByteArray("[Update]\r\nMajor=6\r\nMinor=0\r\n") << false << 0 << QStringLiteral("6.0.");
        QTest::newRow("build not a number") << QByteArray("[Update]\r\nBuild=new\r\n") << false << 0 << QStringLiteral("..new");
        QTest::newRow("build with letters") << QByteArray("[Update]\r\nBuild=680a\r\n") << false << 0 << QStringLiteral("..680a");
        QTest::newRow("error page") << QByteArray("<html><body>404 Not Found</body></html>") << false << 0 << QStringLiteral("..");
    }
    void versionFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        QFETCH(int, build);
        QFETCH(QString, text);
        test::TempProgramDir dir;
        // The file is written where versionFilePath points, tmp/ProgVer.ini under the program
        // folder.
        dir.write(QStringLiteral("tmp/ProgVer.ini"), content);
        const ServerVersion v = readVersionFile(versionFilePath());
        QCOMPARE(v.valid, valid);
        QCOMPARE(v.buildNumber, build);
        QCOMPARE(v.text(), text);
        // readVersionFile deletes the file after reading it, in every row, valid or not.
        QVERIFY(!QFile::exists(versionFilePath()));
    }

    // A title line becomes a file name under base/, so anything that could name a path is refused:
    // slashes of either kind, «.» and «..», a NUL and an absolute path; dots inside a name are
    // allowed.
    void safeTitleLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << QStringLiteral("Doom") << true;
        QTest::newRow("Cyrillic and blanks") << QStringLiteral("Окна 7 домашняя") << true;
        QTest::newRow("marked") << QStringLiteral("!Base64!yOPw+w==") << true;
        QTest::newRow("dots inside") << QStringLiteral("v1.0...") << true;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("parent") << QStringLiteral("../../Quirkvale.dat") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\Options.ini") << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
    }
    void safeTitleLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, safe);
        QCOMPARE(isSafeTitleLine(line), safe);
        // recordPath is empty exactly for the refused lines, and recordPathIn on the table's base
        // folder builds the same path.
        QCOMPARE(recordPath(QStringLiteral("Games"), line).isEmpty(), !safe);
        QCOMPARE(recordPathIn(baseDir(QStringLiteral("Games")), line),
                 recordPath(QStringLiteral("Games"), line));
    }

    void listLines()
    {
        test::TempProgramDir dir;
        // The text goes through toAnsi, so readTextLines must decode the code page as well as
        // split on both CRLF and LF.
        dir.write(QStringLiteral("a.txt"), toAnsi(QStringLiteral("Игры\r\n  Окна 7  \r\n\r\nLF only\nlast")));
        const auto lines = readTextLines(dir.file(QStringLiteral("a.txt")));
        QVERIFY(lines);
        // Lines keep their blanks, empty lines stay, and a last line without a line end is still
        // returned.
        QCOMPARE(*lines, (QStringList{QStringLiteral("Игры"), QStringLiteral("  Окна 7  "), QString(),
                                      QStringLiteral("LF only"), QStringLiteral("last")}));
        QVERIFY(!readTextLines(dir.file(QStringLiteral("missing.txt"))));
        QCOMPARE(trimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
        // Only blanks are trimmed, as the list format says.
        QCOMPARE(trimBlanks(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
    }

    // The catalogue holds Doom, Ёжик в тумане and Игры in Games and Quake in OS; of the eight list
    // lines the blank one is skipped and three match a Games title after trimming, letter-case
    // folding and decoding the marked form, which leaves 4 new lines.
    void countsNewTitles()
    {
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Doom"), QStringLiteral("x")));
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Ёжик в тумане"), QStringLiteral("x")));
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Игры"), QStringLiteral("x")));
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("OS"), QStringLiteral("Quake"), QStringLiteral("x")));
        const QString games = encodeStoredText(QStringLiteral("Игры"));
        const QString fresh = encodeStoredText(QStringLiteral("Новая игра"));
        const QStringList list{
            QStringLiteral("DOOM"),                  // present in another letter case
            QStringLiteral("  ёЖИК В ТУМАНЕ "),      // Cyrillic, other case, blanks
            games,                                  // marked form of a present title
            QStringLiteral("   "),                  // blank line
            QStringLiteral("  Quake  "),            // present only in another table
            fresh,
            QStringLiteral("Quake"),                // listed twice: counted twice
            QStringLiteral("Монстр"),
        };
        // The list is written in the code page with CRLF between lines and none after the last.
        dir.write(QStringLiteral("tmp/Games/spisok.txt"), toAnsi(list.join(QStringLiteral("\r\n"))));
        QCOMPARE(checkNewTitles(dir.catalogue, QStringLiteral("Games")).count, 4);
        // new.txt keeps the new lines as listed, blanks and marked form included, each ended by
        // CRLF.
        const QString expected = QStringLiteral("  Quake  \r\n") + fresh +
                                 QStringLiteral("\r\nQuake\r\nМонстр\r\n");
        QCOMPARE(dir.read(QStringLiteral("tmp/Games/new.txt")), toAnsi(expected));
        // newTitleLines gives the same lines trimmed, with the marked one still encoded.
        QCOMPARE(newTitleLines(QStringLiteral("Games")),
                 (QStringList{QStringLiteral("Quake"), fresh, QStringLiteral("Quake"), QStringLiteral("Монстр")}));

        // An empty list gives an empty new.txt; a missing one is an error.
        dir.write(QStringLiteral("tmp/Movie/spisok.txt"), QByteArray());
        QCOMPARE(checkNewTitles(dir.catalogue, QStringLiteral("Movie")).count, 0);
        QVERIFY(QFile::exists(dir.file(QStringLiteral("tmp/Movie/new.txt"))));
        // A missing list gives -1 with no database error, which tells a file failure apart from a
        // database one.
        const NewTitleCheck missing = checkNewTitles(dir.catalogue, QStringLiteral("Tech"));
        QCOMPARE(missing.count, -1);
        QVERIFY(missing.databaseError.isEmpty());
    }

    void lockedDatabaseIsNoAnswer()
    {
        // Another program holds the catalogue: no title may count as new.
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Doom"), QStringLiteral("x")));
        dir.write(QStringLiteral("tmp/Games/spisok.txt"), "Doom\r\nQuake\r\n");
        // A short busy timeout lets the look-up give up after 100 ms instead of waiting; it is set
        // back to 3000 before any check can end the test early.
        sql::Database::setBusyTimeoutMs(100);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &db), SQLITE_OK);
        // An exclusive transaction on a second connection keeps the catalogue's own connection
        // from reading.
        QCOMPARE(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const NewTitleCheck check = checkNewTitles(dir.catalogue, QStringLiteral("Games"));
        // Closed before the checks, since a failing QCOMPARE returns at once and would leave the
        // lock held.
        sqlite3_close(db);
        sql::Database::setBusyTimeoutMs(3000);
        QCOMPARE(check.count, -1);
        // The error names the catalogue as busy, and no new.txt is written, so no title is
        // reported new.
        QVERIFY2(check.databaseError.contains(QStringLiteral("занята")), qPrintable(check.databaseError));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("tmp/Games/new.txt"))));
    }

    // Titles match in any letter case, Cyrillic included, with blanks trimmed but tabs kept; a
    // NULL Ref still counts as a record; a table name that is not a table gives an error, not a
    // no.
    void lookupAnswersAsRecordExists_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("answer");
        QTest::newRow("exact") << QStringLiteral("Games") << QStringLiteral("Doom") << "yes";
        QTest::newRow("other case, Cyrillic") << QStringLiteral("Games") << QStringLiteral("ЁЖИК") << "yes";
        QTest::newRow("blanks around") << QStringLiteral("Games") << QStringLiteral("  Doom  ") << "yes";
        QTest::newRow("tab is no blank") << QStringLiteral("Games") << QStringLiteral("\tDoom") << "no";
        QTest::newRow("apostrophe") << QStringLiteral("Games") << QStringLiteral("Sam's") << "yes";
        QTest::newRow("null Ref") << QStringLiteral("Games") << QStringLiteral("Пустая") << "yes";
        QTest::newRow("other table") << QStringLiteral("OS") << QStringLiteral("Doom") << "no";
        QTest::newRow("missing") << QStringLiteral("Games") << QStringLiteral("Quake") << "no";
        QTest::newRow("unknown table") << QStringLiteral("Games; DROP") << QStringLiteral("Doom") << "error";
    }
    void lookupAnswersAsRecordExists()
    {
        QFETCH(QString, table);
        QFETCH(QString, title);
        QFETCH(QString, answer);
        // exists by reference: it is read after the look-up has set it.
        const auto said = [](const DbResult &r, const bool &exists) {
            return r ? QString::fromLatin1(exists ? "yes" : "no") : QStringLiteral("error");
        };
        bool exists = false;
        test::TempProgramDir dir;
        RecordLookup before;
        // Before the database exists, opening fails and a look-up reports an error.
        QVERIFY(!before.open(dir.catalogue));  // no database yet
        QCOMPARE(said(before.exists(QStringLiteral("Games"), QStringLiteral("Doom"), exists), exists),
                 QStringLiteral("error"));
        QVERIFY(dir.catalogue.create());
        for (const char *t : {"Doom", "ёжик", "Sam's"})
            QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QString::fromUtf8(t), QStringLiteral("x")));
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Пустая"), QString()));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &db), SQLITE_OK);
        // Sets Ref of the last inserted row, Пустая, to NULL directly, since insertRecord is given
        // an empty string rather than a NULL.
        const int rc = sqlite3_exec(db, "UPDATE Games SET Ref = NULL WHERE rowid = (SELECT max(rowid) FROM Games)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
        RecordLookup lookup;
        QVERIFY(lookup.open(dir.catalogue));
        // Catalogue::recordExists and the prepared RecordLookup must give the same answer in each
        // row.
        QCOMPARE(said(dir.catalogue.recordExists(table, title, exists), exists), answer);
        QCOMPARE(said(lookup.exists(table, title, exists), exists), answer);
        // Asked again on the same statement, the answer holds.
        QCOMPARE(said(lookup.exists(table, title, exists), exists), answer);
    }

    void recordFileKeptWhole()
    {
        test::TempProgramDir dir;
        // The record holds a marked line and CRLF line ends; readRecordFile returns the text whole
        // and unchanged, the marked line included.
        const QString text = QStringLiteral("Нажмите Ctrl+Shift+F10.\r\n!Base64!QQ==\r\n");
        dir.write(QStringLiteral("tmp/Games/base/Doom"), toAnsi(text));
        QCOMPARE(readRecordFile(recordPath(QStringLiteral("Games"), QStringLiteral("Doom"))), text);
        QVERIFY(!readRecordFile(recordPath(QStringLiteral("Games"), QStringLiteral("Quake"))));
        // «..» is refused as a title, so there is no path and nothing is read.
        QVERIFY(!readRecordFile(recordPath(QStringLiteral("Games"), QStringLiteral(".."))));
    }

    void removeTree()
    {
        test::TempProgramDir dir;
        // An empty argument means the tmp folder, and -1 says there is nothing there to remove.
        QCOMPARE(removeFolderTree(QString()), -1);  // nothing there
        dir.write(QStringLiteral("tmp/Games/spisok.txt"), "a");
        dir.write(QStringLiteral("tmp/Games/base/.hidden"), "b");
        dir.write(QStringLiteral("tmp/Games/base/Doom"), "c");
        // A read-only file and a hidden file must still go with the tree.
        QFile::setPermissions(dir.file(QStringLiteral("tmp/Games/base/Doom")), QFileDevice::ReadOwner);
        dir.write(QStringLiteral("keep/file"), "k");
        // A link inside the tree goes, what it points to stays.
        QVERIFY(QFile::link(dir.file(QStringLiteral("keep")), dir.file(QStringLiteral("tmp/link"))));
        QVERIFY(pathExists(tmpDir()));
        // 0 means the whole tree went; the folder the link pointed at keeps its file.
        QCOMPARE(removeFolderTree(QString()), 0);
        QVERIFY(!pathExists(tmpDir()));
        QCOMPARE(dir.read(QStringLiteral("keep/file")), QByteArray("k"));
        // A blank path, a relative path and a plain file are refused with -1.
        QCOMPARE(removeFolderTree(QStringLiteral("   ")), -1);
        QCOMPARE(removeFolderTree(QStringLiteral("relative")), -1);
        QCOMPARE(removeFolderTree(dir.file(QStringLiteral("keep/file"))), -1);
    }

    void strayPartFilesGo()
    {
        test::TempProgramDir dir;
        // Only names of the form name.digits-digits.part directly in the program folder are stray;
        // a plain .part name and one in a subfolder stay.
        const QStringList stray = {QStringLiteral("ProgVer.ini.4711-0.part"),
                                   QStringLiteral("UploadEgg.tmp.12-3.part")};
        const QStringList kept = {QStringLiteral("ProgVer.ini"), QStringLiteral("Options.ini"),
                                  QStringLiteral("Quirkvale.dat"), QStringLiteral("notes.part"),
                                  QStringLiteral("ScreenShots/ProgVer.ini.1-0.part")};
        for (const QString &name : stray + kept)
            dir.write(name, "x");
        removeStrayPartFiles();
        for (const QString &name : stray)
            QVERIFY2(!QFile::exists(dir.file(name)), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFile::exists(dir.file(name)), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(tst_UpdateFiles)
#include "tst_updatefiles.moc"
