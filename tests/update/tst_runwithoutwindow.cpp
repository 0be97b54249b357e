// The update run driven as the command line drives it: no window, questions
// answered by the driver, progress and result as values.
#include "Fakes.h"
#include "MountedFolder.h"
#include "QuickDownloads.h"
#include "UpdateTestServer.h"

#include "core/AppState.h"
#include "core/Base64.h"
#include "core/Categories.h"
#include "core/CodePage.h"
#include "core/catalogue/Catalogue.h"
#include "update/UpdateFiles.h"
#include "update/UpdateRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

using namespace qv;
using namespace qv::update;
using test::UpdateTestServer;

namespace {

using End = RunResult::End;
using Kind = RunQuestion::Kind;

class RecordingObserver final : public RunObserver {
public:
    QList<RunProgress> steps;
    QList<RunQuestion> questions;
    QList<bool> answers;  // yes when it runs out
    std::function<void(const RunProgress &)> onProgress;
    std::function<void(const RunQuestion &)> onQuestion;

    void progress(const RunProgress &progress) override
    {
        steps.append(progress);
        if (onProgress)
            onProgress(progress);
    }
    bool confirm(const RunQuestion &question) override
    {
        questions.append(question);
        if (onQuestion)
            onQuestion(question);
        return answers.isEmpty() || answers.takeFirst();
    }
    // The steps without the per-record ones, which tests look at apart.
    QList<RunStep> outline() const
    {
        QList<RunStep> out;
        for (const RunProgress &p : steps) {
            if (p.step != RunStep::Downloading && p.step != RunStep::Adding)
                out.append(p.step);
        }
        return out;
    }
    QList<RunProgress> of(RunStep step) const
    {
        QList<RunProgress> out;
        for (const RunProgress &p : steps) {
            if (p.step == step)
                out.append(p);
        }
        return out;
    }
};

struct Fixture {
    test::TempProgramDir dir;
    UpdateTestServer server;
    CurlDownloader curl{test::quickDownloads()};
    RecordingObserver observer;
    const QStringList tables{QStringLiteral("Games"), QStringLiteral("Programs")};

    Fixture()
    {
        app().categoryTables = categoryTableNames();
        app().versionFull = QStringLiteral("6.0.670");
        dir.catalogue.create();
        dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Excel 97"), QStringLiteral("x"));
        version(QStringLiteral("670"));
    }
    void version(const QString &build)
    {
        server.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"),
                   toAnsi(QStringLiteral("[Update]\r\nMajor=6\r\nMinor=1\r\nBuild=") + build));
    }
    void list(const QString &table, const QStringList &lines)
    {
        server.put(QStringLiteral("/quirkvale_upd_new/") + table + QStringLiteral("/spisok.txt"),
                   toAnsi(lines.join(QStringLiteral("\r\n"))));
        for (const QString &line : lines)
            server.put(QStringLiteral("/quirkvale_upd_new/") + table + QStringLiteral("/base/") + line,
                       toAnsi(textFor(decodeStoredText(line))));
    }
    static QString textFor(const QString &title) { return title + QStringLiteral(":\r\nF1 трижды.\r\n"); }
    QStringList stored(const QString &table) const
    {
        QStringList titles;
        dir.catalogue.listTitles(table, titles);
        return titles;
    }
    QStringList recordRequests() const { return server.requests().filter(QStringLiteral("/base/")); }
};

}  // namespace

class tst_RunWithoutWindow : public QObject {
    Q_OBJECT

private slots:
    // Mount namespaces can only be entered while the process has one thread.
    void initTestCase() { test::enterPrivateMounts(); }

    void addsNewRecords()
    {
        Fixture f;
        const QString word = encodeStoredText(QStringLiteral("Word 97"));
        f.list(QStringLiteral("Games"), {QStringLiteral("Doom")});
        f.list(QStringLiteral("Programs"),
               {QStringLiteral("excel 97"), QStringLiteral("Калькулятор"), word});
        UpdateRun run(f.dir.catalogue, f.curl, f.observer);
        const RunResult result = run.run(f.server.base(), f.tables);

        QCOMPARE(int(result.end), int(End::Completed));
        QCOMPARE(result.message, QStringLiteral("Записи успешно добавлены!"));
        QCOMPARE(result.newTitleCount, 3);
        QVERIFY(result.notAdded.isEmpty());
        QStringList added;
        for (const AddedRecord &r : result.added)
            added.append(r.table + QLatin1Char('/') + r.title);
        QCOMPARE(added, (QStringList{QStringLiteral("Games/Doom"), QStringLiteral("Programs/Калькулятор"),
                                     QStringLiteral("Programs/Word 97")}));
        QCOMPARE(f.stored(QStringLiteral("Programs")),
                 (QStringList{QStringLiteral("Excel 97"), QStringLiteral("Калькулятор"), QStringLiteral("Word 97")}));
        std::optional<QString> text;
        QVERIFY(f.dir.catalogue.readRecordText(QStringLiteral("Programs"), QStringLiteral("Word 97"), text));
        QCOMPARE(text.value_or(QString()), Fixture::textFor(QStringLiteral("Word 97")));

        QCOMPARE(f.observer.questions.size(), 1);
        QCOMPARE(int(f.observer.questions.at(0).kind), int(Kind::UpdateNow));
        QCOMPARE(f.observer.questions.at(0).text, QStringLiteral("Новых записей 3, обновить?"));
        // No earlier tmp folder, so nothing to give the status line back.
        QCOMPARE(f.observer.outline(),
                 (QList<RunStep>{RunStep::RemovingTemporaryFolder, RunStep::CheckingVersion,
                                 RunStep::FetchingLists, RunStep::CheckingTitles, RunStep::Starting,
                                 RunStep::Downloaded}));
        // Downloads count up in the order files end; adding goes in list order.
        const QList<RunProgress> downloads = f.observer.of(RunStep::Downloading);
        QCOMPARE(downloads.size(), 3);
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(downloads.at(k).done, k + 1);
            QCOMPARE(downloads.at(k).total, 3);
        }
        QStringList adding;
        for (const RunProgress &p : f.observer.of(RunStep::Adding))
            adding.append(progressText(p));
        QCOMPARE(adding, (QStringList{QStringLiteral("Добавляем Doom"), QStringLiteral("Добавляем Калькулятор"),
                                      QStringLiteral("Добавляем Word 97")}));
        // The driver deletes the files when it is done with them.
        QVERIFY(QFileInfo::exists(baseDir(QStringLiteral("Programs")) + word));
    }

    void endsEarly_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<bool>("versionFile");
        QTest::addColumn<bool>("gamesList");
        QTest::addColumn<bool>("newTitles");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<bool>("tmpLeft");
        const QString unreachable = QStringLiteral("Ошибка подключения к серверу!\r\nСервер: %1 — ответ с кодом 404 "
                                                   "на запрос //quirkvale_upd_new/ProgVer.ini.");
        const QString failed = QStringLiteral("Произошла ошибка!\r\nСервер: %1 — ответ с кодом 404 на запрос "
                                              "//quirkvale_upd_new//Games/spisok.txt.");
        const QString nothing = QStringLiteral("У вас самая свежая база данных!");
        const QList<bool> yes;
        const QList<bool> no{false};
        const QList<bool> yesNo{true, false};
        const int newer = int(Kind::NewerProgram);
        const int now = int(Kind::UpdateNow);
        QTest::newRow("version file missing")
            << QStringLiteral("670") << false << true << true << yes << int(End::ServerUnreachable) << unreachable
            << QList<int>{} << false;
        QTest::newRow("newer program, declined")
            << QStringLiteral("680") << true << true << true << no << int(End::DeclinedNewerProgram) << QString()
            << QList<int>{newer} << false;
        QTest::newRow("list missing")
            << QStringLiteral("670") << true << false << true << yes << int(End::ListFailed) << failed
            << QList<int>{} << true;
        QTest::newRow("nothing new") << QStringLiteral("670") << true << true << false << yes << int(End::NothingNew)
                                     << nothing << QList<int>{} << true;
        QTest::newRow("newer program, go on, nothing new")
            << QStringLiteral("680") << true << true << false << yes << int(End::NothingNew) << nothing
            << QList<int>{newer} << true;
        QTest::newRow("update declined") << QStringLiteral("670") << true << true << true << no << int(End::Declined)
                                         << QString() << QList<int>{now} << false;
        QTest::newRow("newer program, go on, update declined")
            << QStringLiteral("680") << true << true << true << yesNo << int(End::Declined) << QString()
            << QList<int>{newer, now} << false;
    }
    void endsEarly()
    {
        QFETCH(QString, build);
        QFETCH(bool, versionFile);
        QFETCH(bool, gamesList);
        QFETCH(bool, newTitles);
        QFETCH(QList<bool>, answers);
        QFETCH(int, end);
        QFETCH(QString, message);
        QFETCH(QList<int>, asked);
        QFETCH(bool, tmpLeft);
        Fixture f;
        f.version(build);
        if (!versionFile)
            f.server.remove(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"));
        if (gamesList)
            f.list(QStringLiteral("Games"), {});
        f.list(QStringLiteral("Programs"),
               newTitles ? QStringList{QStringLiteral("Excel 97"), QStringLiteral("Блокнот")}
                         : QStringList{QStringLiteral("EXCEL 97")});
        f.observer.answers = answers;
        UpdateRun run(f.dir.catalogue, f.curl, f.observer);
        const RunResult result = run.run(f.server.base(), f.tables);

        QCOMPARE(int(result.end), end);
        QCOMPARE(result.message, message.contains(QLatin1String("%1")) ? message.arg(f.server.base()) : message);
        QList<int> kinds;
        for (const RunQuestion &q : f.observer.questions)
            kinds.append(int(q.kind));
        QCOMPARE(kinds, asked);
        if (asked.contains(int(Kind::NewerProgram)))
            QCOMPARE(f.observer.questions.at(0).text,
                     QStringLiteral("Доступна новая версия 6.1.680, и Ваша текущая версия программы ниже "
                                    "указанной на сайте.\r\nВозможны проблемы с обновлением. Продолжить?"));
        QVERIFY(result.added.isEmpty());
        QVERIFY(f.recordRequests().isEmpty());
        QCOMPARE(f.stored(QStringLiteral("Programs")), QStringList{QStringLiteral("Excel 97")});
        QCOMPARE(QFileInfo::exists(tmpDir()), tmpLeft);
        QVERIFY(!QFileInfo::exists(versionFilePath()));
    }

    // Only a record about to go in is told as being added; a title longer
    // than the catalogue holds is not even fetched.
    void leftOutRecordsAreNeverBeingAdded()
    {
        Fixture f;
        const QString tooLong = QString(51, QChar(u'ж'));
        f.list(QStringLiteral("Games"), {QStringLiteral("Doom"), QStringLiteral("Quake"), tooLong});
        f.list(QStringLiteral("Programs"), {});
        f.server.remove(QStringLiteral("/quirkvale_upd_new/Games/base/Quake"));
        UpdateRun run(f.dir.catalogue, f.curl, f.observer);
        const RunResult result = run.run(f.server.base(), f.tables);

        QCOMPARE(int(result.end), int(End::Incomplete));
        QStringList adding;
        for (const RunProgress &p : f.observer.of(RunStep::Adding))
            adding.append(QStringLiteral("%1 %2/%3").arg(p.title).arg(p.done).arg(p.total));
        QCOMPARE(adding, QStringList{QStringLiteral("Doom 1/1")});
        QCOMPARE(f.observer.of(RunStep::Downloading).size(), 3);
        // Fetched side by side: which records were asked for, in any order.
        QStringList requested = f.recordRequests();
        requested.sort();
        QCOMPARE(requested, (QStringList{QStringLiteral("//quirkvale_upd_new/Games/base/Doom"),
                                         QStringLiteral("//quirkvale_upd_new/Games/base/Quake")}));
        QCOMPARE(result.notAdded.size(), 2);
        QCOMPARE(int(result.notAdded.at(0).reason), int(NotAddedRecord::Reason::NotReceived));
        QCOMPARE(int(result.notAdded.at(1).reason), int(NotAddedRecord::Reason::TitleTooLong));
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Doom")});
    }

    // A data folder that cannot take the server's files is the folder's
    // fault, not the server's, and is said at the first file.
    void dataFolderFailureIsTheFolders_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("cause");
        QTest::newRow("disk full") << false << QStringLiteral("на диске нет места.");
        QTest::newRow("read-only folder") << true << QStringLiteral("она только для чтения или нет прав на запись.");
    }
    void dataFolderFailureIsTheFolders()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, cause);
        Fixture f;
        f.list(QStringLiteral("Games"), {QStringLiteral("Doom")});
        f.list(QStringLiteral("Programs"), {});
        test::MountedFolder mounted(1024 * 1024, false);
        if (!mounted.isValid())
            QSKIP("no file system of its own can be mounted here");
        QVERIFY(QFile::copy(databasePath(), mounted.filePath(QStringLiteral("Quirkvale.dat"))));
        app().programDir = mounted.path();
        if (readOnly) {
            QVERIFY(mounted.remountReadOnly());
        } else {
            QFile filler(mounted.filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        Catalogue moved(databasePath());
        UpdateRun run(moved, f.curl, f.observer);
        const RunResult result = run.run(f.server.base(), f.tables);

        QCOMPARE(int(result.end), int(End::NotWritable));
        QCOMPARE(result.message, QStringLiteral("Ошибка записи в папку данных!\r\nПапка «%1»: ").arg(mounted.path()) + cause);
        QVERIFY(f.observer.questions.isEmpty());
        QVERIFY(f.recordRequests().isEmpty());
    }

    // A catalogue that cannot take records is said so before anything is
    // offered or fetched.
    void readOnlyCatalogueIsSaidAtOnce()
    {
        Fixture f;
        f.list(QStringLiteral("Games"), {QStringLiteral("Doom"), QStringLiteral("Quake")});
        f.list(QStringLiteral("Programs"), {});
        test::ReadOnlyFile readOnly(databasePath());
        if (!readOnly.isValid())
            QSKIP("no file can be made read-only here");
        UpdateRun run(f.dir.catalogue, f.curl, f.observer);
        const RunResult result = run.run(f.server.base(), f.tables);

        QCOMPARE(int(result.end), int(End::NotWritable));
        QCOMPARE(result.message, QStringLiteral("Не удалось добавить записи в базу данных.\r\nБаза данных «%1» "
                                                "доступна только для чтения: записи в неё не добавить.")
                                     .arg(QDir::toNativeSeparators(databasePath())));
        QCOMPARE(result.newTitleCount, 2);
        QVERIFY(f.observer.questions.isEmpty());
        QVERIFY(f.recordRequests().isEmpty());
    }

    void stopKeepsWhatCame()
    {
        Fixture f;
        f.list(QStringLiteral("Games"), {QStringLiteral("Doom"), QStringLiteral("Quake"), QStringLiteral("Duke")});
        f.list(QStringLiteral("Programs"), {QStringLiteral("Калькулятор")});
        for (const QString &held : {QStringLiteral("Games/base/Quake"), QStringLiteral("Games/base/Duke"),
                                    QStringLiteral("Programs/base/Калькулятор")})
            f.server.hold(QStringLiteral("/quirkvale_upd_new/") + held);
        UpdateRun run(f.dir.catalogue, f.curl, f.observer);
        bool earlyStop = true;
        f.observer.onQuestion = [&](const RunQuestion &) { earlyStop = run.requestStop(); };
        QList<bool> stops;
        f.observer.onProgress = [&](const RunProgress &p) {
            if (p.step == RunStep::Downloading) {
                stops.append(run.canStop());
                stops.append(run.requestStop());
                stops.append(run.requestStop());  // once is enough
            } else if (p.step == RunStep::Adding) {
                stops.append(run.requestStop());  // too late
            }
        };
        const RunResult result = run.run(f.server.base(), f.tables);
        f.server.releaseAll();

        QVERIFY(!earlyStop);
        QCOMPARE(stops, (QList<bool>{true, true, false, false}));
        QCOMPARE(int(result.end), int(End::Incomplete));
        QCOMPARE(result.added.size(), 1);
        QCOMPARE(result.added.at(0).title, QStringLiteral("Doom"));
        QCOMPARE(result.notAdded.size(), 3);
        for (const NotAddedRecord &r : result.notAdded)
            QCOMPARE(int(r.reason), int(NotAddedRecord::Reason::Stopped));
        QCOMPARE(result.message, QStringLiteral("Добавлено записей: 1. Не добавлено записей: 3.\r\n"
                                                "Загрузка остановлена до их получения (3): «Quake», "
                                                "«Duke», «Калькулятор»."));
        QVERIFY(!f.observer.outline().contains(RunStep::Downloaded));
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Doom")});
    }
};

QTEST_GUILESS_MAIN(tst_RunWithoutWindow)
#include "tst_runwithoutwindow.moc"
