// The full-text search over 100,000 records in nine categories against bare
// FTS5 doing the same: a query as the search window runs it (best 100 with
// texts, the shown ones' pieces marked), as the command line runs it (every
// match, the file opened and closed around it), and
// building the index for a catalogue of the previous schema; the file size
// with and without the index.
#include "core/AppState.h"
#include "core/Categories.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/RecordBatch.h"
#include "core/catalogue/RecordSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>

using namespace qv;

namespace {

constexpr int Records = 100000;
constexpr int WindowResults = 100;
// The search window shows about ten results at once and marks the pieces of
// text of those it shows, a line of about 75 characters each.
constexpr int ShownResults = 10;
constexpr int PieceLength = 75;

struct Record {
    QString table;
    QString title;
    QString text;
};

// Words of two to four syllables, Cyrillic and Latin, without "ё" so that the
// bare index (which does not fold it) is asked the same words.
QStringList vocabulary(QRandomGenerator &rng, int count)
{
    const QString cyrC = QStringLiteral("бвгджзклмнпрстфхцчшщ");
    const QString cyrV = QStringLiteral("аеиоуыэюя");
    const QString latC = QStringLiteral("bcdfghjklmnprstvwxz");
    const QString latV = QStringLiteral("aeiouy");
    QSet<QString> seen;
    QStringList words;
    while (words.size() < count) {
        const bool latin = rng.bounded(10) < 3;
        const QString &c = latin ? latC : cyrC;
        const QString &v = latin ? latV : cyrV;
        QString w;
        for (int s = 0, n = 2 + rng.bounded(3); s < n; ++s)
            w += QString(c.at(rng.bounded(c.size()))) + v.at(rng.bounded(v.size()));
        if (!seen.contains(w)) {
            seen.insert(w);
            words.append(w);
        }
    }
    return words;
}

// A word by its rank, rank r drawn with probability about 1/r, as in real text.
const QString &zipf(QRandomGenerator &rng, const QStringList &words)
{
    const double u = rng.generateDouble();
    const int r = int(std::pow(double(words.size()), u)) - 1;
    return words.at(std::clamp(r, 0, int(words.size()) - 1));
}

struct Corpus {
    QTemporaryDir dir;
    QStringList words;
    QList<Record> records;
    QString indexed;   // the program's catalogue with its index
    std::unique_ptr<Catalogue> catalogue;  // of indexed
    QString previous;  // the same records in the previous schema, no index
    QString bare;      // a bare FTS5 table of the same records
    qint64 indexedSize = 0;
    qint64 previousSize = 0;

    Corpus()
    {
        QRandomGenerator rng(670);
        words = vocabulary(rng, 20000);
        const QStringList tables = categoryTableNames();
        for (int i = 0; i < Records; ++i) {
            QString title = zipf(rng, words) + QLatin1Char(' ') + zipf(rng, words);
            title[0] = title[0].toUpper();
            title = title.left(44) + QLatin1Char(' ') + QString::number(i % 1000);
            QStringList text;
            for (int w = 0, n = 20 + rng.bounded(61); w < n; ++w)
                text.append(zipf(rng, words));
            if (i % 100 == 0)  // a phrase some records share
                text.insert(rng.bounded(int(text.size())), QStringLiteral("нажмите Alt+Shift+2 чтобы выиграть"));
            records.append({tables.at(i % tables.size()), title, text.join(QLatin1Char(' ')) + QLatin1Char('.')});
        }

        resetAppState(dir.path());
        indexed = databasePath();
        catalogue = std::make_unique<Catalogue>(indexed);
        catalogue->create();
        RecordBatch batch;
        batch.open(*catalogue);
        for (const Record &r : std::as_const(records))
            batch.insert(r.table, r.title, r.text);
        batch.commit();
        indexedSize = QFileInfo(indexed).size();

        // The previous schema: the same file without the index, compacted.
        previous = dir.filePath(QStringLiteral("previous.dat"));
        QFile::copy(indexed, previous);
        exec(previous, (dropSearchIndexDdl() + QStringLiteral("PRAGMA user_version = 2; VACUUM;")).toUtf8());
        previousSize = QFileInfo(previous).size();

        bare = dir.filePath(QStringLiteral("bare.db"));
        sqlite3 *db = nullptr;
        sqlite3_open(bare.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA encoding = 'UTF-16le'; CREATE VIRTUAL TABLE Bare USING fts5(Name, Ref);"
                         "BEGIN", nullptr, nullptr, nullptr);
        insertAll(db, "INSERT INTO Bare (Name, Ref) VALUES (?1, ?2)");
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    void insertAll(sqlite3 *db, const char *sql) const
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        for (const Record &r : records) {
            sqlite3_bind_text16(st, 1, r.title.utf16(), int(r.title.size() * 2), SQLITE_STATIC);
            sqlite3_bind_text16(st, 2, r.text.utf16(), int(r.text.size() * 2), SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }

    static void exec(const QString &path, const QByteArray &sql)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Corpus &corpus()
{
    static Corpus c;
    return c;
}

// The queries: the user's words and the same words as bare FTS5 syntax.
struct Query {
    const char *name;
    QString user;
    QString bare;
};

const QList<Query> &queries()
{
    const QStringList &w = corpus().words;
    static const QList<Query> all = {
        {"rare word", w.at(5000), QLatin1Char('"') + w.at(5000) + QStringLiteral("\"*")},
        {"prefix of a frequent word", w.at(50).left(4), w.at(50).left(4) + QLatin1Char('*')},
        {"two words", w.at(20) + QLatin1Char(' ') + w.at(300),
         w.at(20) + QStringLiteral("* ") + w.at(300) + QLatin1Char('*')},
        {"phrase", QStringLiteral("\"alt+shift+2 чтобы\""), QStringLiteral("alt* + shift* + 2* + чтобы*")},
        {"very common word", w.at(3), w.at(3) + QLatin1Char('*')},
        {"one letter", QStringLiteral("к"), QStringLiteral("к*")},
    };
    return all;
}

const Query &queryOf(const benchmark::State &state) { return queries().at(state.range(0)); }

// As the search window runs a query: on the catalogue it keeps open, the
// best 100 with their texts, the marked pieces of those it shows made.
void SearchWindow(benchmark::State &state)
{
    Corpus &c = corpus();
    const Query &q = queryOf(state);
    state.SetLabel(q.name);
    RecordSearch search;
    if (!search.open(*c.catalogue))
        state.SkipWithError("open failed");
    qint64 shown = 0;
    for (auto _ : state) {
        QList<SearchHit> hits;
        if (!search.find(q.user, hits, WindowResults, true))
            state.SkipWithError("search failed");
        const QList<QStringList> phrases = searchPhrases(q.user);
        for (qsizetype i = 0; i < hits.size() && i < ShownResults; ++i)
            shown += searchSnippet(hits.at(i).text, phrases, PieceLength).marks.size();
        benchmark::DoNotOptimize(shown);
        state.counters["hits"] = double(hits.size());
    }
}

// The bare query on an open connection: the best 100 with their titles and
// texts.
void Floor_BareWindowQuery(benchmark::State &state)
{
    Corpus &c = corpus();
    const Query &q = queryOf(state);
    state.SetLabel(q.name);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(c.bare.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Name, Ref FROM Bare WHERE Bare MATCH ?1 ORDER BY rank LIMIT 100",
                           -1, &st, nullptr);
        sqlite3_bind_text16(st, 1, q.bare.utf16(), int(q.bare.size() * 2), SQLITE_TRANSIENT);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QString name(static_cast<const QChar *>(sqlite3_column_text16(st, 0)), sqlite3_column_bytes16(st, 0) / 2);
            QString ref(static_cast<const QChar *>(sqlite3_column_text16(st, 1)), sqlite3_column_bytes16(st, 1) / 2);
            n += int(name.size() + ref.size() > 0);
        }
        sqlite3_finalize(st);
        state.counters["hits"] = n;
    }
    sqlite3_close(db);
}

// As the command line runs a query: the catalogue opened (its schema read),
// every match's title, closed.
void FindCommand(benchmark::State &state)
{
    Corpus &c = corpus();
    resetAppState(c.dir.path());
    const Query &q = queryOf(state);
    state.SetLabel(q.name);
    for (auto _ : state) {
        QList<SearchHit> hits;
        if (!searchRecords(Catalogue(c.indexed), q.user, hits))
            state.SkipWithError("search failed");
        state.counters["hits"] = double(hits.size());
    }
}

// Open, every match's title best first, close.
void Floor_BareFindQuery(benchmark::State &state)
{
    Corpus &c = corpus();
    const Query &q = queryOf(state);
    state.SetLabel(q.name);
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(c.bare.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Name FROM Bare WHERE Bare MATCH ?1 ORDER BY rank", -1, &st, nullptr);
        sqlite3_bind_text16(st, 1, q.bare.utf16(), int(q.bare.size() * 2), SQLITE_TRANSIENT);
        QStringList titles;
        while (sqlite3_step(st) == SQLITE_ROW)
            titles.append(QString(static_cast<const QChar *>(sqlite3_column_text16(st, 0)),
                                  sqlite3_column_bytes16(st, 0) / 2));
        sqlite3_finalize(st);
        sqlite3_close(db);
        state.counters["hits"] = double(titles.size());
    }
}

// The first start with a catalogue of the previous schema: its index is made.
void BuildIndex(benchmark::State &state)
{
    Corpus &c = corpus();
    const QString work = c.dir.filePath(QStringLiteral("work.dat"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        QFile::copy(c.previous, work);
        state.ResumeTiming();
        if (!Catalogue(work).upgrade())
            state.SkipWithError("upgrade failed");
    }
    state.counters["bytes_before"] = double(QFileInfo(c.previous).size());
    state.counters["bytes_after"] = double(QFileInfo(work).size());
}

// The same rows inserted into a contentless FTS5 table in one transaction.
void Floor_BareFtsInserts(benchmark::State &state)
{
    Corpus &c = corpus();
    const QString work = c.dir.filePath(QStringLiteral("floor.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(work);
        sqlite3 *db = nullptr;
        sqlite3_open(work.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA encoding = 'UTF-16le'", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN; CREATE VIRTUAL TABLE Floor USING fts5(Name, Ref, content='')",
                     nullptr, nullptr, nullptr);
        c.insertAll(db, "INSERT INTO Floor (Name, Ref) VALUES (?1, ?2)");
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

// What every opening of the catalogue costs before its first statement runs:
// reading the schema (its index, view and triggers included).
void OpenCatalogue(benchmark::State &state)
{
    Corpus &c = corpus();
    const QString path = state.range(0) ? c.previous : c.indexed;
    state.SetLabel(state.range(0) ? "previous schema" : "with the index");
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master LIMIT 0", -1, &st, nullptr);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

void CatalogueSize(benchmark::State &state)
{
    Corpus &c = corpus();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.indexedSize);
    state.counters["bytes_without_index"] = double(c.previousSize);
    state.counters["bytes_with_index"] = double(c.indexedSize);
    state.counters["growth_percent"] = 100.0 * double(c.indexedSize - c.previousSize) / double(c.previousSize);
}

void allQueries(benchmark::internal::Benchmark *b)
{
    for (int i = 0; i < 6; ++i)
        b->Arg(i);
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(SearchWindow)->Apply(allQueries);
BENCHMARK(Floor_BareWindowQuery)->Apply(allQueries);
BENCHMARK(FindCommand)->Apply(allQueries);
BENCHMARK(Floor_BareFindQuery)->Apply(allQueries);
BENCHMARK(BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Floor_BareFtsInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenCatalogue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CatalogueSize)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
