// The main window with 100,000 titles in one category: choosing the category,
// one keystroke of search and the window's load, against the floors of bare
// SQLite plus a collator sort and a bare prefix loop.
#include "core/AppState.h"
#include "core/RecordDatabase.h"
#include "BenchTitles.h"
#include "core/Services.h"
#include "ui/main/frmMain.h"
#include "ui/main/TitleListModel.h"

#include <QApplication>
#include <QCollator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

using namespace qv;

namespace {

constexpr int Titles = 100000;
const QString Table = QStringLiteral("Programs");

class SilentPrompter final : public Prompter {
public:
    MsgResult message(QWidget *, const QString &, const QString &, MsgIcon, MsgButtons) override
    {
        return MsgResult::Ok;
    }
    QString input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
};
class NoShell final : public Shell {
public:
    bool open(const QString &, int, QWidget *) override { return true; }
};
class NoLauncher final : public ProcessLauncher {
public:
    bool start(const QString &, const QStringList &) override { return true; }
    int endProcessesNamed(const QString &) override { return 0; }
    void exitNow(int) override {}
};

struct Fixture {
    QTemporaryDir dir;
    QStringList titles;
    SilentPrompter prompter;
    NoShell shell;
    NoLauncher launcher;
    Services services;
    std::unique_ptr<frmMain> main;

    Fixture()
    {
        resetAppState(dir.path());
        app().VersionShort = QStringLiteral("6.0");
        CreateRecordDatabase(databasePath());
        titles = bench::fillMixedTitles(Table, Titles);
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        main = std::make_unique<frmMain>(services);
        main->load();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Two search texts that match titles near the end of the sorted list, so a
// keystroke scans nearly all of it and then reads a record.
std::pair<QString, QString> lateTexts()
{
    frmMain &main = *fixture().main;
    const QString a = main.titles()->title(main.titleCount() - 10).left(5);
    const QString b = main.titles()->title(main.titleCount() - 500).left(5);
    return {a, b};
}

void BM_ChooseCategory(benchmark::State &state)
{
    frmMain &main = *fixture().main;
    for (auto _ : state) {
        main.LoadDB();
        benchmark::DoNotOptimize(main.lblCount->text());
    }
    state.counters["titles"] = main.titleCount();
}
BENCHMARK(BM_ChooseCategory)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    frmMain &main = *fixture().main;
    const auto [a, b] = lateTexts();
    bool flip = false;
    for (auto _ : state) {
        main.txtSearch->setText(flip ? a : b);  // text change to record shown
        flip = !flip;
        benchmark::DoNotOptimize(main.txtText->toPlainText());
    }
    main.txtSearch->clear();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_WindowLoad(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        frmMain window(f.services);
        window.load();
        benchmark::DoNotOptimize(window.titleCount());
    }
}
BENCHMARK(BM_WindowLoad)->Unit(benchmark::kMillisecond);

// Floor: the titles straight out of SQLite, sorted by the same collation.
void BM_FloorSelectAndCollatorSort(benchmark::State &state)
{
    fixture();
    const QByteArray path = databasePath().toUtf8();
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Name FROM Programs", -1, &st, nullptr);
        std::vector<std::pair<QCollatorSortKey, QString>> rows;
        rows.reserve(Titles);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
            rows.emplace_back(collator.sortKey(name), name);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &x, const auto &y) { return x.first.compare(y.first) < 0; });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FloorSelectAndCollatorSort)->Unit(benchmark::kMillisecond);

// Floor: one pass of pre-lowered prefix comparisons to the same late match.
void BM_FloorPrefixLoop(benchmark::State &state)
{
    frmMain &main = *fixture().main;
    const QLocale locale;
    std::vector<QString> lowered;
    lowered.reserve(size_t(main.titleCount()));
    for (const QString &t : main.titleList())
        lowered.push_back(locale.toLower(t));
    const auto [a, b] = lateTexts();
    const QString la = locale.toLower(a), lb = locale.toLower(b);
    bool flip = false;
    for (auto _ : state) {
        const QString &wanted = flip ? la : lb;
        flip = !flip;
        size_t found = lowered.size();
        for (size_t i = 0; i < lowered.size(); ++i)
            if (lowered[i].startsWith(wanted)) {
                found = i;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FloorPrefixLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixture().main.reset();
    benchmark::Shutdown();
    return 0;
}
