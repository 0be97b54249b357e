// "quirkvale --update [ADDRESS]": the update run without a window, its exit
// statuses, its report on the standard output and its progress on the
// standard error.
#include "../update/QuickDownloads.h"
#include "../update/UpdateTestServer.h"
#include "Fakes.h"

#include "platform/SingleInstance.h"
#include "app/UpdateCommand.h"
#include "app/UpdateProgress.h"
#include "core/AppState.h"
#include "core/Base64.h"
#include "core/Categories.h"
#include "core/CodePage.h"
#include "core/catalogue/Catalogue.h"
#include "update/UpdateFiles.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace qv;
using test::UpdateTestServer;

namespace {

const QString Samples = QStringLiteral(QV_SOURCE_DIR "/samples/updates/");

struct Fixture {
    test::TempProgramDir dir;
    UpdateTestServer server;
    CurlDownloader curl{test::quickDownloads()};
    QString out;
    QString err;

    Fixture()
    {
        QVERIFY(dir.catalogue.create());
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Excel 97"), QStringLiteral("x")));
        server.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"), "[Update]\r\nMajor=6\r\nMinor=0\r\nBuild=670\r\n");
        for (const QString &table : categoryTableNames())
            list(table, {});
    }
    void list(const QString &table, const QStringList &titles)
    {
        server.put(QStringLiteral("/quirkvale_upd_new/") + table + QStringLiteral("/spisok.txt"),
                   toAnsi(titles.join(QStringLiteral("\r\n"))));
        for (const QString &title : titles)
            server.put(QStringLiteral("/quirkvale_upd_new/") + table + QStringLiteral("/base/") + title,
                       toAnsi(title + QStringLiteral(": F1 трижды.\r\n")));
    }
    int run(const QString &address, bool terminal = false)
    {
        QTextStream o(&out);
        QTextStream e(&err);
        const int status = runUpdateCommand(address, curl, o, e, terminal);
        update::setTmpFolderName(QStringLiteral("tmp"));
        return status;
    }
    QStringList stored(const QString &table) const
    {
        QStringList titles;
        dir.catalogue.listTitles(table, titles);
        return titles;
    }
};

// An address nobody listens on.
QString deadAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

int starterTitles()
{
    int count = 0;
    for (const QString &table : categoryTableNames())
        count += int(update::readTextLines(Samples + QStringLiteral("quirkvale_upd_new/") + table +
                                           QStringLiteral("/spisok.txt"))
                         .value_or(QStringList())
                         .size());
    return count;
}

}  // namespace

class tst_UpdateCommand : public QObject {
    Q_OBJECT

private slots:
    void exitStatusAndOutput_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");  // a line of it; %1 the server
        QTest::addColumn<int>("games");    // records of Games afterwards
        QTest::newRow("new records") << "new" << 0 << "Добавлено записей: 3.\n"
                                     << "Новых записей 3, обновить? Да." << 2;
        QTest::newRow("newer program: said, and gone on")
            << "new, newer" << 0 << "Добавлено записей: 3.\n"
            << "Возможны проблемы с обновлением. Продолжить? Да." << 2;
        QTest::newRow("nothing new") << "" << 0 << "Добавлено записей: 0.\n" << "У вас самая свежая база данных!" << 0;
        QTest::newRow("a missing record file")
            << "new, missing file" << 1
            << "Добавлено записей: 2. Не добавлено записей: 1.\nФайлы не получены с сервера (1): «Quake».\n"
            << "Загрузка завершена." << 1;
        QTest::newRow("a missing list")
            << "new, missing list" << 2 << ""
            << "Сервер: %1 — ответ с кодом 404 на запрос //quirkvale_upd_new//Tech/spisok.txt." << 0;
        QTest::newRow("a dead address") << "dead" << 2 << "" << "Сервер: %1 — соединение отклонено." << 0;
        QTest::newRow("not an address")
            << "ftp" << 2 << ""
            << "quirkvale: адрес «ftp://eggs.example/»: Адрес сервера должен начинаться с http://, https:// или file://."
            << 0;
    }
    void exitStatusAndOutput()
    {
        QFETCH(QString, setup);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, games);
        Fixture f;
        if (setup.contains(QLatin1String("new"))) {
            f.list(QStringLiteral("Games"), {QStringLiteral("Doom"), QStringLiteral("Quake")});
            f.list(QStringLiteral("Programs"), {QStringLiteral("Excel 97"), QStringLiteral("Word")});
        }
        if (setup.contains(QLatin1String("newer")))
            f.server.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"), "[Update]\r\nMajor=6\r\nMinor=1\r\nBuild=680\r\n");
        if (setup.contains(QLatin1String("missing file")))
            f.server.remove(QStringLiteral("/quirkvale_upd_new/Games/base/Quake"));
        if (setup.contains(QLatin1String("missing list")))
            f.server.remove(QStringLiteral("/quirkvale_upd_new/Tech/spisok.txt"));
        const QString address = setup == QLatin1String("dead")  ? deadAddress()
                                : setup == QLatin1String("ftp") ? QStringLiteral("ftp://eggs.example/")
                                                                : f.server.base();

        QCOMPARE(f.run(address), status);
        QCOMPARE(f.out, out);
        const QStringList errLines = f.err.split(QLatin1Char('\n'));
        QVERIFY2(errLines.contains(err.contains(QLatin1String("%1")) ? err.arg(address) : err), qPrintable(f.err));
        if (status == 2 && setup != QLatin1String("ftp"))
            QVERIFY2(f.err.contains(QStringLiteral("quirkvale: не удалось обновить каталог с ") + address + u'\n'),
                     qPrintable(f.err));
        // Progress is lines only where the stream is no terminal.
        QVERIFY(!f.err.contains(u'\r'));
        QCOMPARE(f.stored(QStringLiteral("Games")).size(), games);
        // Its files went with it, and a window's tmp folder was never used.
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp-update"))));
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp"))));
    }

    // Two runs of the command on one catalogue would share their folder.
    void oneRunAtATime()
    {
        Fixture f;
        f.list(QStringLiteral("Games"), {QStringLiteral("Doom")});
        QLockFile other(programPath(QStringLiteral("tmp-update.lock")));
        QVERIFY(other.tryLock(0));
        QCOMPARE(f.run(f.server.base()), 2);
        QVERIFY2(f.err.contains(QStringLiteral("уже обновляется другой командой --update")), qPrintable(f.err));
        QVERIFY(f.server.requests().isEmpty());
        other.unlock();
        QCOMPARE(f.run(f.server.base()), 0);
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Doom")});
    }

    // With a terminal, the files coming and going in are counted on a bar.
    void barOnATerminal()
    {
        Fixture f;
        f.list(QStringLiteral("Games"), {QStringLiteral("Doom"), QStringLiteral("Quake")});
        f.list(QStringLiteral("Programs"), {QStringLiteral("Word")});
        QCOMPARE(f.run(f.server.base(), true), 0);
        QVERIFY2(f.err.contains(QStringLiteral("\rЗагружаю [####################] 3 из 3\n")), qPrintable(f.err));
        QVERIFY2(f.err.contains(QStringLiteral("\rДобавляю [####################] 3 из 3\n")), qPrintable(f.err));
        QCOMPARE(progressBar(QStringLiteral("Загружаю"), 5, 20), QStringLiteral("Загружаю [#####---------------] 5 из 20"));
    }

    // The published starter catalogue read from its folder fills an empty
    // catalogue, every category of it; a second run finds nothing new.
    void fromAPublishedFolder()
    {
        Fixture f;
        QVERIFY(f.dir.catalogue.deleteRecord(QStringLiteral("Programs"), QStringLiteral("Excel 97")));
        const int titles = starterTitles();
        QVERIFY(titles >= 300);
        QCOMPARE(f.run(QStringLiteral("file://") + Samples), 0);
        QCOMPARE(f.out, QStringLiteral("Добавлено записей: %1.\n").arg(titles));
        for (const QString &table : categoryTableNames())
            QVERIFY2(!f.stored(table).isEmpty(), qPrintable(table));
        QVERIFY(f.server.requests().isEmpty());
        f.out.clear();
        QCOMPARE(f.run(QStringLiteral("file://") + Samples), 0);
        QCOMPARE(f.out, QStringLiteral("Добавлено записей: 0.\n"));
    }

    // The real program as a new user runs it: no display, no address, no
    // catalogue yet, and a window of the program open on the same folder,
    // to which it does not hand over.
    void programFillsANewCatalogueBesideAWindow()
    {
        test::TempProgramDir dir;
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SingleInstance window(dir.path(), runtime.path());
        QCOMPARE(window.start(), SingleInstance::Start::Listening);
        QSignalSpy asked(&window, &SingleInstance::frontRequested);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        program.setProcessEnvironment(environment);
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(QStringLiteral(QV_PROGRAM), {QStringLiteral("--dir"), dir.path(), QStringLiteral("--update")});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 QStringLiteral("Добавлено записей: %1.\n").arg(starterTitles()));
        QVERIFY2(err.startsWith(QStringLiteral("Создана новая база данных: ")), qPrintable(err));
        QCOMPARE(asked.size(), 0);
        int stored = 0;
        for (const QString &table : categoryTableNames()) {
            QStringList titles;
            QVERIFY(dir.catalogue.listTitles(table, titles));
            QVERIFY2(!titles.isEmpty(), qPrintable(table));
            stored += int(titles.size());
        }
        QVERIFY(stored >= 300);
    }

    // A copy installed under any prefix fills a catalogue from the starter
    // catalogue installed with it.
    void installedCopyUsesItsOwnStarterCatalogue()
    {
        QTemporaryDir prefix;
        QProcess install;
        install.start(QStringLiteral(QV_CMAKE), {QStringLiteral("--install"), QStringLiteral(QV_BUILD_DIR),
                                                 QStringLiteral("--prefix"), prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        const QString installed = prefix.filePath(QStringLiteral("share/quirkvale/updates/"));
        QVERIFY(QFileInfo::exists(installed + QStringLiteral("quirkvale_upd_new/ProgVer.ini")));

        QTemporaryDir data;
        QProcess program;
        program.start(prefix.filePath(QStringLiteral("bin/quirkvale")),
                      {QStringLiteral("--dir"), data.path(), QStringLiteral("--update")});
        QVERIFY(program.waitForFinished(60000));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(program.exitCode() == 0, qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Сервер: file://") + installed + u'\n'), qPrintable(err));
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 QStringLiteral("Добавлено записей: %1.\n").arg(starterTitles()));
    }
};

QTEST_GUILESS_MAIN(tst_UpdateCommand)
#include "tst_updatecommand.moc"
