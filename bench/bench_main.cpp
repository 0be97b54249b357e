// The main window with 100,000 titles in one category: choosing the category,
// the program's start-up to its painted window (also over 3,000 titles and
// over none), one keystroke of search, adding, deleting and moving one
// record, and what the list costs in resident memory; each against a floor
// measured in the same run.
#include "app/ProgramWindows.h"
#include "app/Startup.h"
#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/MainWindow.h"
#include "ui/records/AddRecordDialog.h"
#include "BenchTitles.h"
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>

using namespace qv;

namespace {

constexpr int Titles = 100000;
constexpr int FewTitles = 3000;  // a catalogue as most users have it
const QString Table = QStringLiteral("Programs");
const QString Shown = QStringLiteral("Программы");

class SilentPrompter final : public Prompter {
public:
    MsgResult message(QWidget *, const QString &, const QString &, MsgIcon,
                      MsgButtons buttons, MsgDefault) override
    {
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgResult::Ok
                                                                            : MsgResult::Yes;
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

// A data folder whose catalogue holds count titles in the shown category and
// opens straight into the main window; programDir is left pointing at it.
void makeDataFolder(const QString &dir, int count)
{
    resetAppState(dir);
    Catalogue catalogue(databasePath());
    catalogue.create();
    writeOption(QStringLiteral("SplashScreen"), QStringLiteral("False"));
    if (count > 0)
        bench::fillMixedTitles(catalogue, Table, count);
}

struct Fixture {
    QTemporaryDir dir;
    QTemporaryDir emptyDir;  // a catalogue with no titles at all
    QTemporaryDir fewDir;    // one with FewTitles
    std::unique_ptr<Catalogue> catalogue;
    SilentPrompter prompter;
    NoShell shell;
    NoLauncher launcher;
    Services services;
    std::unique_ptr<MainWindow> main;

    Fixture()
    {
        makeDataFolder(emptyDir.path(), 0);
        makeDataFolder(fewDir.path(), FewTitles);
        makeDataFolder(dir.path(), Titles);
        app().versionShort = QStringLiteral("6.0");
        catalogue = std::make_unique<Catalogue>(databasePath());
        services.catalogue = catalogue.get();
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        main = std::make_unique<MainWindow>(services, programWindows());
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
    MainWindow &main = *fixture().main;
    const QString a = main.titles().title(main.titleCount() - 10).left(5);
    const QString b = main.titles().title(main.titleCount() - 500).left(5);
    return {a, b};
}

// From the choice of the category to its count label.
void BM_ChooseCategory(benchmark::State &state)
{
    MainWindow &main = *fixture().main;
    const QLabel *countLabel = main.findChild<QLabel *>(QStringLiteral("lblCount"));
    for (auto _ : state) {
        main.selectCategory(Shown);
        benchmark::DoNotOptimize(countLabel->text());
    }
    state.counters["titles"] = main.titleCount();
}
BENCHMARK(BM_ChooseCategory)->Unit(benchmark::kMillisecond);

void BM_FloorBareSelectNames(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::bareSelectNames(f.catalogue->path(), Table).size());
}
BENCHMARK(BM_FloorBareSelectNames)->Unit(benchmark::kMillisecond);

// What a process started as a probe reported (see FirstPaint.h): the time
// from its start to its first paint in seconds, and its resident memory.
struct Probe {
    double seconds = 0;
    qint64 resident = 0;
    bool ok = false;
};

Probe runProbe(const QString &program, const QStringList &arguments)
{
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    QProcess process;
    process.start(program, arguments);
    Probe probe;
    if (!process.waitForFinished(60000))
        return probe;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return probe;
    const qint64 painted = fields.at(0).toLongLong();
    probe.seconds = double(painted - (qint64(start.tv_sec) * 1000000000LL + start.tv_nsec)) / 1e9;
    probe.resident = fields.at(1).toLongLong();
    probe.ok = process.exitCode() == 0 && probe.seconds > 0 && probe.resident > 0;
    return probe;
}

constexpr const char *StartProbe = "--start-probe";

// The program started on the catalogue in dir as a user starts it, up to the
// first paint of its main window's list.
Probe startProgram(const QString &dir)
{
    return runProbe(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(StartProbe), QStringLiteral("--dir"), dir});
}

// Each round one process started, timed from its start to its first paint.
void timeProbes(benchmark::State &state, const std::function<Probe()> &start)
{
    for (auto _ : state) {
        const Probe probe = start();
        if (!probe.ok) {
            state.SkipWithError("the window was not painted");
            break;
        }
        state.SetIterationTime(probe.seconds);
    }
}

// From the program's start to its painted main window, the 100,000 titles of
// the shown category in its list. Against the floor: a minimal window's
// paint plus the bare SELECT of the titles (BM_FloorBareSelectNames).
void BM_StartUp(benchmark::State &state)
{
    startProgram(fixture().dir.path());  // the file in the system's cache, as at most starts
    timeProbes(state, [] { return startProgram(fixture().dir.path()); });
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The same start over 3,000 titles, against the start over none.
void BM_StartUp3000(benchmark::State &state)
{
    startProgram(fixture().fewDir.path());
    timeProbes(state, [] { return startProgram(fixture().fewDir.path()); });
}
BENCHMARK(BM_StartUp3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The same start-up over a catalogue without titles: what the program's
// start-up costs besides its list.
void BM_StartUpNoTitles(benchmark::State &state)
{
    startProgram(fixture().emptyDir.path());
    timeProbes(state, [] { return startProgram(fixture().emptyDir.path()); });
}
BENCHMARK(BM_StartUpNoTitles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// Floor: a minimal Qt window of the same size, from its start to its first paint.
void BM_FloorMinimalWindowPaint(benchmark::State &state)
{
    const QSize size = fixture().main->size();
    timeProbes(state, [size] {
        return runProbe(QCoreApplication::applicationDirPath() + QStringLiteral("/minimal_window"),
                        {QString::number(size.width()), QString::number(size.height())});
    });
}
BENCHMARK(BM_FloorMinimalWindowPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// Floor: the main window's widgets, texts and font in plain Qt widgets with
// nothing behind them, from the start to the first paint of the list: what
// showing that much costs before the program does anything of its own.
void BM_FloorPlainMainWindowPaint(benchmark::State &state)
{
    timeProbes(state, [] {
        return runProbe(QCoreApplication::applicationDirPath() +
                            QStringLiteral("/plain_main_window"),
                        {});
    });
}
BENCHMARK(BM_FloorPlainMainWindowPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

void BM_SearchKeystroke(benchmark::State &state)
{
    MainWindow &main = *fixture().main;
    const auto [a, b] = lateTexts();
    const QPlainTextEdit *textEdit = main.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    bool flip = false;
    for (auto _ : state) {
        main.searchFor(flip ? a : b);  // text change to record shown
        flip = !flip;
        benchmark::DoNotOptimize(textEdit->toPlainText());
    }
    main.searchFor(QString());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// Floor: one pass of pre-lowered prefix comparisons to the same late match.
void BM_FloorPrefixLoop(benchmark::State &state)
{
    MainWindow &main = *fixture().main;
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

const QString AddedTitle = QStringLiteral("Новая запись из диалога");
const QString AddedText = QStringLiteral("Текст новой записи");

// The add dialog's "Добавить" with a new title, the dialog made beforehand.
void BM_AddRecord(benchmark::State &state)
{
    Fixture &f = fixture();
    MainWindow &main = *f.main;
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<AddRecordDialog>(f.services, main);
        dialog->titleEdit->setText(AddedTitle);
        dialog->textEdit->setPlainText(AddedText);
        state.ResumeTiming();
        dialog->addRecord();
        state.PauseTiming();
        if (main.selectedTitle() != AddedTitle) {
            state.SkipWithError("the record was not added");
            break;
        }
        dialog.reset();
        f.catalogue->deleteRecord(Table, AddedTitle);
        main.removeRow(main.titles().findExact(AddedTitle));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMillisecond);

// Floor: the add's database work: the look-up, the insert, and the reading
// of the new record that selecting it shows.
void BM_FloorAddRecordDb(benchmark::State &state)
{
    Catalogue &catalogue = *fixture().catalogue;
    for (auto _ : state) {
        bool exists = false;
        catalogue.recordExists(Table, AddedTitle, exists);
        catalogue.insertRecord(Table, AddedTitle, AddedText);
        std::optional<QString> text;
        catalogue.readRecordText(Table, AddedTitle, text);
        state.PauseTiming();
        catalogue.deleteRecord(Table, AddedTitle);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FloorAddRecordDb)->Unit(benchmark::kMillisecond);

// Rounds of op on the title in the middle of the sorted list, selected as
// the user would; before each the selection, after each undo are not timed.
// undo puts the record back and says whether op did its work.
template <typename Op, typename Undo>
void onMiddleTitle(benchmark::State &state, Op op, Undo undo)
{
    MainWindow &main = *fixture().main;
    const QPlainTextEdit *textEdit = main.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    for (auto _ : state) {
        state.PauseTiming();
        main.selectRow(main.titleCount() / 2);
        const QString title = main.selectedTitle();
        const QString text = textEdit->toPlainText();
        state.ResumeTiming();
        op(main, title, text);
        state.PauseTiming();
        if (!undo(main, title, text)) {
            state.SkipWithError("the record was left where it was");
            break;
        }
        state.ResumeTiming();
    }
}

const QString Target = QStringLiteral("Games");

// Delete of the selected record, the question answered Yes.
void BM_DeleteRecord(benchmark::State &state)
{
    onMiddleTitle(
        state, [](MainWindow &main, const QString &, const QString &) { main.deleteSelected(); },
        [](MainWindow &main, const QString &title, const QString &text) {
            const bool deleted = main.titleCount() == Titles - 1;
            fixture().catalogue->insertRecord(Table, title, text);
            main.addTitle(title);
            return deleted;
        });
}
BENCHMARK(BM_DeleteRecord)->Unit(benchmark::kMillisecond);

void BM_FloorDeleteRecordDb(benchmark::State &state)
{
    onMiddleTitle(
        state,
        [](MainWindow &, const QString &title, const QString &) {
            fixture().catalogue->deleteRecord(Table, title);
        },
        [](MainWindow &, const QString &title, const QString &text) {
            return bool(fixture().catalogue->insertRecord(Table, title, text));
        });
}
BENCHMARK(BM_FloorDeleteRecordDb)->Unit(benchmark::kMillisecond);

// Moving the selected record into "Игры", the question answered Yes.
void BM_MoveRecord(benchmark::State &state)
{
    onMiddleTitle(
        state,
        [](MainWindow &main, const QString &title, const QString &text) {
            main.moveRecordTo(text, title, Target, QStringLiteral("Игры"));
        },
        [](MainWindow &main, const QString &title, const QString &text) {
            const bool moved = main.titleCount() == Titles - 1;
            fixture().catalogue->moveRecord(Target, Table, title, text);
            main.addTitle(title);
            return moved;
        });
}
BENCHMARK(BM_MoveRecord)->Unit(benchmark::kMillisecond);

void BM_FloorMoveRecordDb(benchmark::State &state)
{
    onMiddleTitle(
        state,
        [](MainWindow &, const QString &title, const QString &text) {
            fixture().catalogue->moveRecord(Table, Target, title, text);
        },
        [](MainWindow &, const QString &title, const QString &text) {
            return bool(fixture().catalogue->moveRecord(Target, Table, title, text));
        });
}
BENCHMARK(BM_FloorMoveRecordDb)->Unit(benchmark::kMillisecond);

// The program started over 100,000 titles against the same over none, each in
// a process of its own: what one title costs in resident memory.
void BM_ResidentBytesPerTitle(benchmark::State &state)
{
    Fixture &f = fixture();
    double perTitle = 0;
    for (auto _ : state) {
        const Probe full = startProgram(f.dir.path());
        const Probe none = startProgram(f.emptyDir.path());
        if (!full.ok || !none.ok) {
            state.SkipWithError("the program did not paint its window");
            break;
        }
        perTitle = double(full.resident - none.resident) / Titles;
    }
    state.counters["bytes_per_title"] = perTitle;
}
BENCHMARK(BM_ResidentBytesPerTitle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    if (argc > 1 && qstrcmp(argv[1], StartProbe) == 0) {
        // The program as main() runs it, reporting its first paint.
        QApplication application(argc, argv);
        const bench::FirstPaintReport report([]() -> QObject * {
            MainWindow *main = mainWindow();
            auto *list = main ? main->findChild<QListView *>(QStringLiteral("List1")) : nullptr;
            return list ? list->viewport() : nullptr;
        });
        const QStringList arguments = QCoreApplication::arguments();
        const qsizetype dir = arguments.indexOf(QStringLiteral("--dir"));
        return runProgram(application, dir > 0 ? arguments.value(dir + 1) : QString());
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixture().main.reset();
    benchmark::Shutdown();
    return 0;
}
