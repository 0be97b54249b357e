// The update run from a loopback server: a run that finds and adds 10,000 new
// records, and the new-title test of 100,000 listed titles of which 99,000
// exist. Floors: the same files fetched one after another over one reused curl
// connection, and bare SQLite doing the same inserts or look-ups in one
// transaction, both on a plain table and on the program's own schema (UTF-16,
// the case-blind title index), which any run has to pay for.
//
// A far server: every answer waits 50 ms, and a run adds 2,000 new records,
// with 1 and with 6 connections (Connections in Options.ini). Its floor is the
// same 2,000 requests one at a time over one kept-alive connection. The far
// server comes twice: over HTTP/1.1, and over HTTPS speaking HTTP/2 (with a
// test authority, answers gzip-compressed where the client accepts it), each
// with its own floor; peak_in_flight is the most requests the server was
// answering at once, server_connections the most connections it had open.
//
// The run is timed as the user waits for it: from the Yes to "Новых записей
// ..., обновить?" to "Записи успешно добавлены!". The whole click-to-close
// time, with the version and list fetch before and the clean-up of the
// temporary folder after, is the click_to_close_ms counter; max_gap_ms is the
// longest the event loop went without turning during the timed part, and
// max_gap_download_ms the same while files came in; max_busy_download_ms is
// the processor time the thread spent in the longest such stretch, which
// leaves out the time a loaded machine gave its core to others. Both
// windows are shown, so the status line is painted as it would be on screen.
#include "../tests/ui/main/RecordingWindows.h"
#include "../tests/update/Http2TestServer.h"
#include "../tests/update/TestCertificates.h"
#include "../tests/update/UpdateTestServer.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/CodePage.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/RecordBatch.h"
#include "core/Sqlite.h"
#include "core/TitleKey.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "ui/update/UpdateWindow.h"
#include "update/CurlDownloader.h"
#include "update/UpdateFiles.h"
#include "update/UpdateServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>

#include <ctime>
#include <memory>

using namespace qv;

namespace {

constexpr int NewRecords = 10000;
constexpr int FarRecords = 2000;
constexpr int FarDelayMs = 50;
constexpr int Listed = 100000;
constexpr int Present = 99000;
const QString Table = QStringLiteral("Programs");

class AnsweringPrompter final : public Prompter {
public:
    QStringList texts;
    QElapsedTimer clock;
    qint64 yesAt = -1;    // ns on clock when the update question was answered
    qint64 addedAt = -1;  // ns when the success message came
    MsgResult message(QWidget *, const QString &text, const QString &, MsgIcon,
                      MsgButtons buttons, MsgDefault) override
    {
        texts.append(text);
        if (text.startsWith(QStringLiteral("Новых записей")))
            yesAt = clock.nsecsElapsed();
        else if (text == QStringLiteral("Записи успешно добавлены!"))
            addedAt = clock.nsecsElapsed();
        // Yes to the update, OK to the report, No to the news page.
        if (text.startsWith(QStringLiteral("Читать")))
            return MsgResult::No;
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    QString input(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};
class NoShell final : public Shell {
public:
    bool open(const QString &, int, QWidget *) override { return true; }
};

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Made once, so that no floor pays for formatting them.
const QString &titleOf(int i)
{
    static const QStringList titles = [] {
        QStringList list;
        for (int n = 0; n < Listed; ++n)
            list.append(QStringLiteral("Пасхалка номер %1").arg(n, 6, 10, QLatin1Char('0')));
        return list;
    }();
    return titles.at(i);
}
const QString &textOf(int i)
{
    static const QStringList texts = [] {
        QStringList list;
        for (int n = 0; n < Listed; ++n)
            list.append(QStringLiteral("Нажмите Ctrl+Alt+%1 в окне «О программе».\r\nПоявятся титры.\r\n").arg(n));
        return list;
    }();
    return texts.at(i);
}

constexpr bool isHttp2(const test::Http2TestServer *) { return true; }
constexpr bool isHttp2(const test::UpdateTestServer *) { return false; }

template <typename Server>
struct Fixture {
    static constexpr bool Http2 = isHttp2(static_cast<Server *>(nullptr));
    QTemporaryDir dir;
    Catalogue catalogue{dir.filePath(QStringLiteral("Quirkvale.dat"))};
    test::TestAuthority authority;  // trusted by the downloader of an HTTPS server
    std::unique_ptr<Server> server;
    AnsweringPrompter prompter;
    NoShell shell;
    CurlDownloader downloader;
    Services services;
    test::RecordingWindows windows;  // the run opens none
    std::unique_ptr<MainWindow> main;
    int records;

    CurlDownloader::Options options()
    {
        CurlDownloader::Options o;
        if constexpr (Http2) {
            o.caFile = dir.filePath(QStringLiteral("ca.pem"));
            authority.writeAuthorityPem(o.caFile);
        }
        return o;
    }

    // Over HTTP/2 the answers come compressed, as a common static host sends them.
    void put(const QString &path, const QByteArray &body)
    {
        if constexpr (Http2)
            server->putCompressed(path, body);
        else
            server->put(path, body);
    }

    Fixture(int count, int delayMs) : downloader(options()), records(count)
    {
        if constexpr (Http2)
            server = std::make_unique<Server>(authority.serverCertificate(), authority.serverKey());
        else
            server = std::make_unique<Server>();
        resetAppState(dir.path());
        app().categoryTables = QStringList{
            QStringLiteral("Games"),   QStringLiteral("MobileGames"), QStringLiteral("MobilePhones"),
            QStringLiteral("OS"),      QStringLiteral("Programs"),    QStringLiteral("Tech"),
            QStringLiteral("WebSites"), QStringLiteral("Movie"),      QStringLiteral("Other")};
        app().versionFull = QStringLiteral("6.0.670");
        services.catalogue = &catalogue;
        services.prompter = &prompter;
        services.shell = &shell;
        services.batchDownloader = &downloader;
        put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"), "[Update]\r\nMajor=6\r\nMinor=0\r\nBuild=670\r\n");
        QString list;
        for (int i = 0; i < records; ++i) {
            list += titleOf(i) + QStringLiteral("\r\n");
            put(QStringLiteral("/quirkvale_upd_new/Programs/base/") + titleOf(i), toAnsi(textOf(i)));
        }
        for (const QString &table : app().categoryTables)
            put(QStringLiteral("/quirkvale_upd_new/") + table + QStringLiteral("/spisok.txt"),
                table == Table ? toAnsi(list) : QByteArray());
        server->delayAll(delayMs);
    }

    // Every fixture keeps its own programDir; the last one used is current.
    void freshDatabase(int connections)
    {
        main.reset();
        resetAppState(dir.path());
        app().categoryTables = categoryTableNames();
        app().versionFull = QStringLiteral("6.0.670");
        QFile::remove(catalogue.path());
        catalogue.create();
        writeOption(QStringLiteral("Connections"), QString::number(connections));
        main = std::make_unique<MainWindow>(services, windows);
        main->load();
    }

    // One run from the click to the window's close; the Yes-to-added time
    // goes to the state.
    void run(benchmark::State &state, int connections)
    {
        double wholeMs = 0;
        qint64 longestGapNs = 0;
        qint64 longestDownloadGapNs = 0;  // while files come in
        qint64 longestDownloadBusyNs = 0; // ... of it spent working, not waiting for a core
        int peakInFlight = 0;
        for (auto _ : state) {
            freshDatabase(connections);
            server->clearRequests();
            UpdateWindow window(services, main.get());
            window.serverBox->addItem(server->base());
            window.serverBox->setCurrentIndex(window.serverBox->count() - 1);
            prompter.texts.clear();
            prompter.yesAt = prompter.addedAt = -1;
            // On screen, as the user has them: the status line is painted.
            main->show();
            window.show();
            QCoreApplication::processEvents();
            prompter.clock.start();
            // A timer that wants to run every millisecond: how long the
            // event loop kept it waiting.
            QTimer beat;
            qint64 lastBeat = -1;
            qint64 lastBeatCpu = -1;
            QObject::connect(&beat, &QTimer::timeout, [&] {
                const qint64 now = prompter.clock.nsecsElapsed();
                const qint64 cpu = threadCpuNs();
                if (prompter.yesAt >= 0 && prompter.addedAt < 0 && lastBeat >= prompter.yesAt) {
                    longestGapNs = std::max(longestGapNs, now - lastBeat);
                    if (window.statusLabel->text().startsWith(QStringLiteral("Загружаю"))) {
                        longestDownloadGapNs = std::max(longestDownloadGapNs, now - lastBeat);
                        longestDownloadBusyNs = std::max(longestDownloadBusyNs, cpu - lastBeatCpu);
                    }
                }
                lastBeat = now;
                lastBeatCpu = cpu;
            });
            beat.start(1);

            emit window.updateButton->clicked();

            wholeMs = double(prompter.clock.nsecsElapsed()) / 1e6;
            if (prompter.texts.value(1) != QStringLiteral("Записи успешно добавлены!") ||
                main->titleCount() != records || prompter.yesAt < 0 || prompter.addedAt < 0) {
                state.SkipWithError("the run did not add every record");
                break;
            }
            state.SetIterationTime(double(prompter.addedAt - prompter.yesAt) / 1e9);
            peakInFlight = server->mostInFlight();
        }
        state.counters["records"] = records;
        state.counters["connections"] = connections;
        state.counters["peak_in_flight"] = peakInFlight;
        if constexpr (Http2)
            state.counters["server_connections"] = server->mostConnectionsOpen();
        state.counters["click_to_close_ms"] = wholeMs;
        state.counters["max_gap_ms"] = double(longestGapNs) / 1e6;
        state.counters["max_gap_download_ms"] = double(longestDownloadGapNs) / 1e6;
        state.counters["max_busy_download_ms"] = double(longestDownloadBusyNs) / 1e6;
    }

    // The floor: every record file one after another over one kept-alive
    // connection.
    void fetchOneByOne(benchmark::State &state)
    {
        QTemporaryDir out;
        const QByteArray base = server->base().toUtf8() + "/quirkvale_upd_new/Programs/base/";
        const QByteArray caFile = QFile::encodeName(downloader.options().caFile);
        for (auto _ : state) {
            CURL *c = curl_easy_init();
            if (!caFile.isEmpty())
                curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
            for (int i = 0; i < records; ++i) {
                const QByteArray url = base + QUrl::toPercentEncoding(titleOf(i));
                const QByteArray path = QFile::encodeName(out.filePath(QString::number(i)));
                FILE *file = std::fopen(path.constData(), "wb");
                curl_easy_setopt(c, CURLOPT_URL, url.constData());
                curl_easy_setopt(c, CURLOPT_WRITEDATA, file);
                curl_easy_perform(c);
                std::fclose(file);
            }
            curl_easy_cleanup(c);
        }
        state.counters["records"] = records;
    }
};

using LocalFixture = Fixture<test::UpdateTestServer>;
using FarHttp2Fixture = Fixture<test::Http2TestServer>;

LocalFixture &fixture()
{
    static LocalFixture f(NewRecords, 0);
    return f;
}

LocalFixture &farFixture()
{
    static LocalFixture f(FarRecords, FarDelayMs);
    return f;
}

FarHttp2Fixture &farHttp2Fixture()
{
    static FarHttp2Fixture f(FarRecords, FarDelayMs);
    return f;
}

void BM_UpdateRunAdds10000(benchmark::State &state) { fixture().run(state, int(state.range(0))); }
BENCHMARK(BM_UpdateRunAdds10000)->Arg(1)->Arg(update::DefaultConnections)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_FloorCurlFetch10000(benchmark::State &state) { fixture().fetchOneByOne(state); }
BENCHMARK(BM_FloorCurlFetch10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The batch downloader alone, without the window: the same 10,000 files.
void BM_BatchFetch10000(benchmark::State &state)
{
    LocalFixture &f = fixture();
    QTemporaryDir out;
    QList<DownloadJob> jobs;
    const QString base = f.server->base() + QStringLiteral("/quirkvale_upd_new/Programs/base/");
    for (int i = 0; i < f.records; ++i)
        jobs.append({base + QString::fromLatin1(QUrl::toPercentEncoding(titleOf(i))),
                     out.filePath(QString::number(i)), download_limit::RecordFile});
    for (auto _ : state) {
        CurlDownloader downloader;
        int received = 0;
        downloader.fetchAll(jobs, int(state.range(0)),
                            [&](qsizetype, const DownloadResult &r) { received += r.ok; }, [] { return false; });
        if (received != f.records)
            state.SkipWithError("not every file arrived");
    }
}
BENCHMARK(BM_BatchFetch10000)->Arg(1)->Arg(update::DefaultConnections)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FarUpdateRunAdds2000(benchmark::State &state) { farFixture().run(state, int(state.range(0))); }
BENCHMARK(BM_FarUpdateRunAdds2000)->Arg(update::DefaultConnections)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_FarFloorOneConnection2000(benchmark::State &state) { farFixture().fetchOneByOne(state); }
BENCHMARK(BM_FarFloorOneConnection2000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FarHttp2UpdateRunAdds2000(benchmark::State &state) { farHttp2Fixture().run(state, int(state.range(0))); }
BENCHMARK(BM_FarHttp2UpdateRunAdds2000)->Arg(update::DefaultConnections)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_FarHttp2FloorOneConnection2000(benchmark::State &state) { farHttp2Fixture().fetchOneByOne(state); }
BENCHMARK(BM_FarHttp2FloorOneConnection2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the stop to the end of a batch whose six transfers are all waiting
// for answers that do not come.
void BM_StopEndsBatch(benchmark::State &state)
{
    test::UpdateTestServer server;
    QTemporaryDir out;
    QList<DownloadJob> jobs;
    for (int i = 0; i < 24; ++i) {
        const QString path = QStringLiteral("/held/%1").arg(i);
        server.put(path, "x");
        server.hold(path);
        jobs.append({server.base() + path, out.filePath(QString::number(i)), download_limit::RecordFile});
    }
    CurlDownloader downloader;
    for (auto _ : state) {
        bool stop = false;
        QElapsedTimer sinceStop;
        // Stopped once every transfer is surely under way.
        QTimer::singleShot(205, [&] {
            stop = true;
            sinceStop.start();
        });
        downloader.fetchAll(jobs, update::DefaultConnections, nullptr, [&] { return stop; });
        state.SetIterationTime(double(sinceStop.nsecsElapsed()) / 1e9);
        if (!QDir(out.path()).isEmpty())
            state.SkipWithError("a stopped transfer left a file");
    }
    server.releaseAll();
}
BENCHMARK(BM_StopEndsBatch)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void BM_FloorSqliteInsert10000(benchmark::State &state)
{
    QTemporaryDir dir;
    int round = 0;
    for (auto _ : state) {
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("floor%1.db").arg(round++)));
        sqlite3 *db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_exec(db, "CREATE TABLE Programs (Name TEXT, Ref TEXT); CREATE INDEX i ON Programs (Name);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Programs VALUES (?1, ?2)", -1, &st, nullptr);
        for (int i = 0; i < NewRecords; ++i) {
            const QString &t = titleOf(i);
            const QString &r = textOf(i);
            sqlite3_bind_text16(st, 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(st, 2, r.utf16(), int(r.size() * 2), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_FloorSqliteInsert10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same inserts, bare, into a database of the program's own making: UTF-16
// storage, the length check and the index on the case-blind title collation
// (registered by sql::Database::open).
void BM_FloorSqliteInsertOwnSchema10000(benchmark::State &state)
{
    QTemporaryDir dir;
    int round = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("own%1.db").arg(round++));
        state.PauseTiming();
        Catalogue(path).create();
        state.ResumeTiming();
        sql::Database db;
        db.open(path);
        sqlite3_exec(db.handle(), "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db.handle(), "INSERT INTO Programs (Name, Ref) VALUES (?1, ?2)", -1, &st,
                           nullptr);
        for (int i = 0; i < NewRecords; ++i) {
            const QString &t = titleOf(i);
            const QString &r = textOf(i);
            sqlite3_bind_text16(st, 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(st, 2, r.utf16(), int(r.size() * 2), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(BM_FloorSqliteInsertOwnSchema10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 listed titles, 99,000 of them already in the database.
struct CheckFixture {
    QTemporaryDir dir;
    Catalogue catalogue{dir.filePath(QStringLiteral("Quirkvale.dat"))};
    QByteArray bareDb;
    CheckFixture()
    {
        resetAppState(dir.path());
        catalogue.create();
        RecordBatch batch;
        batch.open(catalogue);
        for (int i = 0; i < Present; ++i)
            batch.insert(Table, titleOf(i), textOf(i));
        batch.commit();
        QString list;
        for (int i = 0; i < Listed; ++i)
            list += titleOf(i) + QStringLiteral("\r\n");
        QDir().mkpath(update::tableTmpDir(Table));
        QFile f(update::listPath(Table));
        f.open(QIODevice::WriteOnly);
        f.write(toAnsi(list));
        f.close();

        bareDb = QFile::encodeName(dir.filePath(QStringLiteral("bare.db")));
        sqlite3 *db = nullptr;
        sqlite3_open(bareDb.constData(), &db);
        sqlite3_exec(db, "CREATE TABLE Programs (Name TEXT, Ref TEXT); CREATE INDEX i ON Programs (Name);"
                         "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Programs VALUES (?1, 'x')", -1, &st, nullptr);
        for (int i = 0; i < Present; ++i) {
            const QString &t = titleOf(i);
            sqlite3_bind_text16(st, 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

CheckFixture &checkFixture()
{
    static CheckFixture f;
    return f;
}

void BM_CheckNewTitles100000(benchmark::State &state)
{
    CheckFixture &f = checkFixture();
    resetAppState(f.dir.path());
    for (auto _ : state) {
        const int found = update::checkNewTitles(f.catalogue, Table).count;
        if (found != Listed - Present)
            state.SkipWithError("wrong number of new titles");
    }
}
BENCHMARK(BM_CheckNewTitles100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FloorSqliteLookup100000(benchmark::State &state)
{
    CheckFixture &f = checkFixture();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open(f.bareDb.constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM Programs WHERE Name = ?1 LIMIT 1", -1, &st, nullptr);
        int missing = 0;
        for (int i = 0; i < Listed; ++i) {
            const QString &t = titleOf(i);
            sqlite3_bind_text16(st, 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_ROW)
                ++missing;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (missing != Listed - Present)
            state.SkipWithError("wrong number of missing titles");
    }
}
BENCHMARK(BM_FloorSqliteLookup100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same look-ups, bare, in the program's own database of the check above.
void BM_FloorSqliteLookupOwnSchema100000(benchmark::State &state)
{
    CheckFixture &f = checkFixture();
    resetAppState(f.dir.path());
    for (auto _ : state) {
        sql::Database db;
        db.open(databasePath(), false, true);
        sqlite3_exec(db.handle(), "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM Programs WHERE NameKey = ?1 LIMIT 1", -1,
                           &st, nullptr);
        int missing = 0;
        for (int i = 0; i < Listed; ++i) {
            const QString t = titleKey(titleOf(i));
            sqlite3_bind_text16(st, 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_ROW)
                ++missing;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr);
        if (missing != Listed - Present)
            state.SkipWithError("wrong number of missing titles");
    }
}
BENCHMARK(BM_FloorSqliteLookupOwnSchema100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixture().main.reset();
    farFixture().main.reset();
    farHttp2Fixture().main.reset();
    benchmark::Shutdown();
    return 0;
}
