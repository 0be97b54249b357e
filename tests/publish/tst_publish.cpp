#include "Fakes.h"

#include "core/Base64.h"
#include "core/Categories.h"
#include "core/CodePage.h"
#include "publish/Publisher.h"
#include "publish/TextSource.h"
#include "update/LocalFolderDownloader.h"
#include "update/UpdateFiles.h"
#include "update/UpdateRun.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

using namespace qv;

namespace {

const QString Samples = QStringLiteral(QV_SOURCE_DIR "/samples/updates");

// Every file below folder by its relative path, with its bytes.
QMap<QString, QByteArray> tree(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>");
    }
    return files;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

publish::Options version670()
{
    publish::Options o;
    o.major = QStringLiteral("6");
    o.minor = QStringLiteral("0");
    o.build = QStringLiteral("670");
    return o;
}

bool runSql(const QString &path, const char *statement)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

class tst_Publish : public QObject {
    Q_OBJECT

private slots:
    void listLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("plain");
        QTest::newRow("Latin") << QStringLiteral("Doom II") << true;
        QTest::newRow("Cyrillic, Ё, €") << QStringLiteral("Ёлка за 5 €") << true;
        QTest::newRow("dots and brackets inside") << QStringLiteral("v1.0 (beta) [x] #1 100%") << true;
        QTest::newRow("device name inside a word") << QStringLiteral("Console") << true;
        QTest::newRow("colon") << QStringLiteral("Half-Life 2: Episode Two") << false;
        QTest::newRow("slash") << QStringLiteral("Debian GNU/Linux") << false;
        QTest::newRow("backslash") << QStringLiteral("C:\\WINDOWS") << false;
        QTest::newRow("question mark") << QStringLiteral("Что?") << false;
        QTest::newRow("star, quotes, pipe, angles") << QStringLiteral("a*\"b\"|<c>") << false;
        QTest::newRow("blank in front") << QStringLiteral(" Windows 7") << false;
        QTest::newRow("blank at the end") << QStringLiteral("Windows 7 ") << false;
        QTest::newRow("dot at the end") << QStringLiteral("Super Mario Bros.") << true;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("device name") << QStringLiteral("con") << false;
        QTest::newRow("device name, extension") << QStringLiteral("LPT1.txt") << false;
        QTest::newRow("tab") << QStringLiteral("a\tb") << false;
        QTest::newRow("looks marked") << QStringLiteral("!Base64!yOPw+w==") << false;
        QTest::newRow("outside the code page") << QStringLiteral("Café") << false;
    }
    void listLines()
    {
        QFETCH(QString, title);
        QFETCH(bool, plain);
        const QString line = publish::listLine(title);
        QCOMPARE(line, plain ? title : encodeStoredText(title));
        // Whatever it is, the update run takes it for a file name of its own
        // and reads the title back from it.
        QVERIFY(update::isSafeTitleLine(update::trimBlanks(line)));
        QCOMPARE(update::trimBlanks(line), line);
        if (fromAnsi(toAnsi(title)) == title)
            QCOMPARE(decodeStoredText(line), title);
    }

    void samplesAreWhatTheirSourcePublishes()
    {
        publish::Catalogue catalogue;
        QString error;
        QVERIFY2(publish::readTextCatalogue(Samples + QStringLiteral("/catalogue"), catalogue, error), qPrintable(error));
        publish::Options options = version670();
        options.whatsNew = QString::fromUtf8(readAll(Samples + QStringLiteral("/whatsnew.txt")));
        QTemporaryDir root;
        const publish::Report report = publish::publishFolder(catalogue, root.path(), options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.warnings, QStringList());
        const auto published = tree(root.filePath(QStringLiteral("quirkvale_upd_new")));
        const auto committed = tree(Samples + QStringLiteral("/quirkvale_upd_new"));
        QCOMPARE(published.keys(), committed.keys());
        for (auto it = committed.cbegin(); it != committed.cend(); ++it)
            QVERIFY2(published.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // The committed starter catalogue, read by the update run from its
    // folder, gives back every record of its source exactly, in order.
    void starterCatalogueReadsBackAsWritten()
    {
        publish::Catalogue source;
        QString error;
        QVERIFY2(publish::readTextCatalogue(Samples + QStringLiteral("/catalogue"), source, error), qPrintable(error));
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        struct Yes final : update::RunObserver {
            void progress(const update::RunProgress &) override {}
            bool confirm(const update::RunQuestion &) override { return true; }
        } yes;
        update::LocalFolderDownloader folder;
        update::UpdateRun run(dir.catalogue, folder, yes);
        const update::RunResult result =
            run.run(QUrl::fromLocalFile(Samples + QLatin1Char('/')).toString(), categoryTableNames());
        QCOMPARE(int(result.end), int(update::RunResult::End::Completed));

        publish::Catalogue readBack;
        QVERIFY(publish::readCatalogue(databasePath(), readBack));
        int records = 0;
        for (const QString &table : categoryTableNames()) {
            const QList<publish::Record> written = source.value(table);
            const QList<publish::Record> read = readBack.value(table);
            QCOMPARE(read.size(), written.size());
            for (qsizetype i = 0; i < written.size(); ++i) {
                QCOMPARE(read.at(i).title, written.at(i).title);
                QVERIFY2(read.at(i).text == written.at(i).text, qPrintable(written.at(i).title));
            }
            records += int(read.size());
        }
        QCOMPARE(result.added.size(), records);
    }

    void textCatalogue()
    {
        QTemporaryDir dir;
        for (const QString &table : categoryTableNames()) {
            QFile f(dir.filePath(table + QStringLiteral(".txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile games(dir.filePath(QStringLiteral("Games.txt")));
        QVERIFY(games.open(QIODevice::WriteOnly));
        games.write("\xEF\xBB\xBF# notes for people\r\n\r\n"
                    "==  Doom  \r\nline one\r\n\r\nline three\r\n\r\n\r\n"
                    "== Пустая\n"
                    "== Escapes\n\\== not a record\n\\\\ one backslash\n==x stays text\n");
        games.close();
        publish::Catalogue catalogue;
        QString error;
        QVERIFY2(publish::readTextCatalogue(dir.path(), catalogue, error), qPrintable(error));
        const QList<publish::Record> records = catalogue.value(QStringLiteral("Games"));
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0).title, QStringLiteral("Doom"));
        QCOMPARE(records.at(0).text, QStringLiteral("line one\r\n\r\nline three\r\n"));
        QCOMPARE(records.at(1).title, QStringLiteral("Пустая"));
        QCOMPARE(records.at(1).text, QString());
        QCOMPARE(records.at(2).text, QStringLiteral("== not a record\r\n\\ one backslash\r\n==x stays text\r\n"));
        QVERIFY(catalogue.value(QStringLiteral("Tech")).isEmpty());
    }

    void republishingWritesOnlyWhatChanged()
    {
        publish::Catalogue catalogue;
        catalogue.insert(QStringLiteral("Games"), {{QStringLiteral("Doom"), QStringLiteral("d\r\n")},
                                                  {QStringLiteral("Quake"), QStringLiteral("q\r\n")},
                                                  {QStringLiteral("Half-Life: Alyx"), QStringLiteral("h\r\n")}});
        catalogue.insert(QStringLiteral("OS"), {{QStringLiteral("Ubuntu"), QStringLiteral("u\r\n")}});
        QTemporaryDir root;
        publish::Options options = version670();
        options.whatsNew = QStringLiteral("Новое\nв базе");
        publish::Report report = publish::publishFolder(catalogue, root.path(), options);
        QVERIFY2(report.ok, qPrintable(report.error));
        const QString folder = root.filePath(QStringLiteral("quirkvale_upd_new"));
        QCOMPARE(readAll(folder + QStringLiteral("/whatsnew.txt")), toAnsi(QStringLiteral("Новое\r\nв базе\r\n")));
        QCOMPARE(readAll(folder + QStringLiteral("/Games/spisok.txt")),
                 toAnsi(QStringLiteral("Doom\r\nQuake\r\n") + encodeStoredText(QStringLiteral("Half-Life: Alyx")) + QStringLiteral("\r\n")));
        QCOMPARE(readAll(folder + QStringLiteral("/Tech/spisok.txt")), QByteArray());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Tech/base")).isDir());
        // A web server running as another user must be able to read them.
        QVERIFY(QFileInfo(folder + QStringLiteral("/Games/base/Doom")).permissions() & QFile::ReadOther);

        // Every file looks an hour old; then one text changes, one title goes,
        // one comes, and the news are not given again.
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const auto before = tree(folder);
        for (const QString &name : before.keys()) {
            QFile f(folder + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        catalogue[QStringLiteral("Games")] = {{QStringLiteral("Doom"), QStringLiteral("d\r\n")},
                                              {QStringLiteral("Quake"), QStringLiteral("q, more\r\n")},
                                              {QStringLiteral("Duke"), QStringLiteral("k\r\n")}};
        options.whatsNew.reset();
        report = publish::publishFolder(catalogue, root.path(), options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.written, 3);  // Quake, Duke and the list of Games
        QCOMPARE(report.removed, 1);
        const auto after = tree(folder);
        QStringList touched;
        for (const QString &name : after.keys()) {
            if (QFileInfo(folder + QLatin1Char('/') + name).lastModified().toUTC() > old.addSecs(60))
                touched.append(name);
        }
        QCOMPARE(touched, (QStringList{QStringLiteral("Games/base/Duke"), QStringLiteral("Games/base/Quake"),
                                       QStringLiteral("Games/spisok.txt")}));
        QVERIFY(!after.contains(QStringLiteral("Games/base/") + encodeStoredText(QStringLiteral("Half-Life: Alyx"))));
        QCOMPARE(after.value(QStringLiteral("whatsnew.txt")), before.value(QStringLiteral("whatsnew.txt")));
        // Nothing but the published files: no temporary file was left.
        QCOMPARE(after.size(), before.size());
    }

    void recordsPublishedOtherwiseOrLeftOut()
    {
        publish::Catalogue catalogue;
        catalogue.insert(QStringLiteral("Games"),
                         {{QStringLiteral("Doom"), QStringLiteral("first\n")},
                          {QString(51, QChar(u'ж')), QStringLiteral("too long")},
                          {QStringLiteral("Doom"), QStringLiteral("second")},
                          {QStringLiteral("東京"), QStringLiteral("街 and LF\nonly")},
                          {QStringLiteral("  "), QStringLiteral("no title")}});
        QTemporaryDir root;
        const publish::Report report = publish::publishFolder(catalogue, root.path(), version670());
        QVERIFY(report.ok);
        QCOMPARE(report.warnings.size(), 5);  // long, differing Doom, title and text of 東京, blank
        const QString games = root.filePath(QStringLiteral("quirkvale_upd_new/Games"));
        const QString tokyo = encodeStoredText(QStringLiteral("東京"));
        // Listed as often as stored; the file holds the first text, CR LF throughout.
        QCOMPARE(readAll(games + QStringLiteral("/spisok.txt")), toAnsi(QStringLiteral("Doom\r\nDoom\r\n") + tokyo + QStringLiteral("\r\n")));
        QCOMPARE(readAll(games + QStringLiteral("/base/Doom")), QByteArray("first\r\n"));
        QCOMPARE(readAll(games + QStringLiteral("/base/") + tokyo), QByteArray("? and LF\r\nonly"));
        QCOMPARE(decodeStoredText(tokyo), QStringLiteral("??"));
    }

    void toolRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such file") << QStringLiteral("missing") << 1 << QStringLiteral("файл не найден");
        QTest::newRow("not a database") << QStringLiteral("text") << 1 << QStringLiteral("не является базой данных Quirkvale");
        QTest::newRow("another program's database") << QStringLiteral("foreign") << 1 << QStringLiteral("не является базой данных Quirkvale");
        QTest::newRow("a table missing") << QStringLiteral("no Tech") << 1 << QStringLiteral("нет раздела «Tech»");
        QTest::newRow("text, misspelt table") << QStringLiteral("Gmaes.txt") << 1 << QStringLiteral("Gmaes.txt»: нет такого раздела");
        QTest::newRow("no arguments") << QStringLiteral("usage") << 2 << QStringLiteral("Использование: quirkvale-publish");
    }
    void toolRefusesWhatItCannotRead()
    {
        QFETCH(QString, kind);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString source = dir.filePath(QStringLiteral("Quirkvale.dat"));
        if (kind == QLatin1String("text")) {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Main]\r\nthis is no database\r\n");
        } else if (kind == QLatin1String("foreign")) {
            QVERIFY(runSql(source, "CREATE TABLE Notes (Body TEXT)"));
        } else if (kind == QLatin1String("no Tech")) {
            QVERIFY(Catalogue(source).create());
            QVERIFY(runSql(source, "DROP TABLE Tech"));
        } else if (kind == QLatin1String("Gmaes.txt")) {
            source = dir.filePath(QStringLiteral("text"));
            QVERIFY(QDir().mkpath(source));
            QFile f(source + QStringLiteral("/Gmaes.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString root = dir.filePath(QStringLiteral("www"));
        QProcess tool;
        tool.start(QStringLiteral(QV_PUBLISH_TOOL),
                   kind == QLatin1String("usage") ? QStringList{} : QStringList{source, root});
        QVERIFY(tool.waitForFinished(30000));
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), exitCode);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(!QFileInfo::exists(root));  // nothing was written
    }

    void toolPublishesACatalogue()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("Quirkvale.dat"));
        QVERIFY(Catalogue(source).create());
        // Written as another SQLite client would: no title key.
        QVERIFY(runSql(source, "INSERT INTO OS (Name, Ref) VALUES ('Ubuntu', 'apt moo' || char(13, 10));"
                            "INSERT INTO OS (Name, Ref) VALUES ('Debian GNU/Linux', 'x')"));
        QProcess tool;
        tool.start(QStringLiteral(QV_PUBLISH_TOOL),
                   {QStringLiteral("--version"), QStringLiteral("6.1.700"), QStringLiteral("--whatsnew"),
                    QStringLiteral("Всё новое"), source, dir.filePath(QStringLiteral("www"))});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(QString::fromUtf8(tool.readAllStandardOutput()).startsWith(QStringLiteral("Записей: 2.")));
        const QString folder = dir.filePath(QStringLiteral("www/quirkvale_upd_new"));
        QCOMPARE(readAll(folder + QStringLiteral("/ProgVer.ini")), QByteArray("[Update]\r\nMajor=6\r\nMinor=1\r\nBuild=700\r\n"));
        QCOMPARE(readAll(folder + QStringLiteral("/whatsnew.txt")), toAnsi(QStringLiteral("Всё новое\r\n")));
        const QString debian = encodeStoredText(QStringLiteral("Debian GNU/Linux"));
        QCOMPARE(readAll(folder + QStringLiteral("/OS/spisok.txt")), toAnsi(QStringLiteral("Ubuntu\r\n") + debian + QStringLiteral("\r\n")));
        QCOMPARE(readAll(folder + QStringLiteral("/OS/base/Ubuntu")), QByteArray("apt moo\r\n"));
        QCOMPARE(tree(folder).size(), 1 + 1 + 9 + 2);
    }
};

QTEST_GUILESS_MAIN(tst_Publish)
#include "tst_publish.moc"
