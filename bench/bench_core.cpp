// The record database with 100,000 titles against bare SQLite doing the same.
#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/RecordBatch.h"
#include "BenchTitles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace qv;

namespace {

constexpr int Titles = 100000;
const QString Table = QStringLiteral("Programs");

// Everything the benchmarks share: a temporary folder, a catalogue file in it created and filled
// once, and the inserted titles in insertion order, so look-ups can ask for titles that exist. dir
// is declared before catalogue, so its path exists when catalogue's initializer runs.
struct Fixture {
    QTemporaryDir dir;
    Catalogue catalogue{dir.filePath(QStringLiteral("Quirkvale.dat"))};
    QStringList titles;
    Fixture()
    {
        catalogue.create();
        titles = bench::fillMixedTitles(catalogue, Table, Titles);
    }
};

// Built on the first call and kept for the whole process. Each benchmark calls this before its
// timed loop, so creating and filling the catalogue stays out of every timing.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// This converts the path afresh on each call. Inside the loop of BM_Floor_BareOpenLookupClose10k,
// that conversion is part of the floor.
QByteArray dbPath() { return fixture().catalogue.path().toUtf8(); }

void BM_ListTitles(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QStringList out;
        f.catalogue.listTitles(Table, out);
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_Floor_BareSelectName(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::bareSelectNames(f.catalogue.path(), Table).size());
}

// Ten thousand look-ups per round at indices (i * 7) % Titles, that is 0, 7, 14, up to 69993, all
// different. Each title is asked in upper case, while the floor asks it as stored.
void BM_RecordExists10k(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < 10000; ++i) {
            bool exists = false;
            if (!f.catalogue.recordExists(Table, f.titles.at((i * 7) % Titles).toUpper(), exists))
                state.SkipWithError("look-up failed");
            found += exists;
        }
        benchmark::DoNotOptimize(found);
    }
}

// Open, one indexed look-up on a plain BINARY index, close: the least any
// per-call existence test can cost.
void BM_Floor_BareOpenLookupClose10k(benchmark::State &state)
{
    Fixture &f = fixture();
    {
        // Done once, outside the timed loop: it writes a copy of the Name and Ref columns of
        // Programs, with a plain index on Name, into the fixture's file. IF NOT EXISTS lets later
        // runs reuse that copy.
        sqlite3 *db = nullptr;
        sqlite3_open(dbPath().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS Floor AS SELECT Name, Ref FROM Programs;"
                         "CREATE INDEX IF NOT EXISTS Floor_Name ON Floor(Name);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < 10000; ++i) {
            const QString t = f.titles.at((i * 7) % Titles);
            sqlite3 *db = nullptr;
            // Opening and closing around each look-up charges every one the cost of an open, as a
            // per-call test would pay.
            sqlite3_open_v2(dbPath().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "SELECT Ref FROM Floor WHERE Name = ?1 LIMIT 1", -1, &st, nullptr);
            // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite take its
            // own copy of t.
            sqlite3_bind_text16(st, 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
            found += sqlite3_step(st) == SQLITE_ROW;
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_BatchInsert10k(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        RecordBatch batch;
        batch.open(f.catalogue);
        for (int i = 0; i < 10000; ++i)
            batch.insert(QStringLiteral("Other"), QStringLiteral("Новая запись %1").arg(i),
                         QStringLiteral("Текст"));
        batch.rollback();  // the same table size for every round
    }
}

void BM_Floor_BareTransaction10k(benchmark::State &state)
{
    // Called only so that the catalogue file exists before dbPath() is used.
    fixture();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(dbPath().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // These run outside the transaction, so the table and index persist. Only the first round
        // pays for creating them.
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS FloorIns (Name TEXT, Ref TEXT);"
                         "CREATE INDEX IF NOT EXISTS FloorIns_Name ON FloorIns(Name);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO FloorIns (Name, Ref) VALUES (?1, ?2)", -1, &st, nullptr);
        for (int i = 0; i < 10000; ++i) {
            const QString name = QStringLiteral("Новая запись %1").arg(i);
            const QString ref = QStringLiteral("Текст");
            sqlite3_bind_text16(st, 1, name.utf16(), int(name.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(st, 2, ref.utf16(), int(ref.size() * 2), SQLITE_TRANSIENT);
            sqlite3_step(st);
            // Resetting lets the one prepared statement serve all 10,000 rows; the next binds
            // replace the old values.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // Rolling back drops the rows, so every round inserts into the same empty table.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

}  // namespace

BENCHMARK(BM_ListTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_BareSelectName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordExists10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_BareOpenLookupClose10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchInsert10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_BareTransaction10k)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The application object exists for the whole run, from before the first benchmark builds the
    // fixture until the end.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
