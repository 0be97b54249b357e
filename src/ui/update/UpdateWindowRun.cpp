// The database update run of the update window.
#include "ui/update/UpdateWindow.h"

#include "core/AppState.h"
#include "core/Base64.h"
#include "core/Categories.h"
#include "core/Downloader.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/RecordBatch.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "update/UpdateFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>

#include <functional>

namespace qv {

namespace {

// Sets the phase for the length of a run and always returns to idle.
class PhaseScope {
public:
    template <typename Phase>
    PhaseScope(Phase &phase, Phase running, Phase idle) : m_reset([&phase, idle] { phase = idle; })
    {
        phase = running;
    }
    ~PhaseScope() { m_reset(); }
    Q_DISABLE_COPY_MOVE(PhaseScope)

private:
    std::function<void()> m_reset;
};

}  // namespace

QString UpdateWindow::fetchServerVersion(update::ServerVersion &out, bool inRun)
{
    const QString url = update::versionFileUrl(serverUrl);
    const QString path = update::versionFilePath();
    DownloadResult result;
    if (inRun) {
        // The run has locked the window: fetched like its other files, with
        // the window painted and passing failures tried again.
        fetchBatch({{url, path}}, [&](qsizetype, const DownloadResult &r) { result = r; },
                   [] { return false; });
    } else if (m_services.downloader) {
        result = m_services.downloader->downloadFile(url, path);
    }
    const QString failed = QStringLiteral("Ошибка подключения к серверу!");
    if (result.certificateRejected) {
        // Said plainly: the server may be an impostor, and trying again
        // will not help.
        return failed + QStringLiteral("\r\nСертификат сервера не прошёл проверку: "
                                       "соединение не защищено, обновление не загружено.");
    }
    if (!result.ok)
        return failed;
    out = update::readVersionFile(path);
    return out.valid ? QString() : failed;
}

void UpdateWindow::fetchBatch(const QList<DownloadJob> &jobs, const BatchDownloader::Finished &finished,
                              const BatchDownloader::StopRequested &stopRequested)
{
    if (m_services.batchDownloader) {
        m_services.batchDownloader->fetchAll(jobs, update::downloadConnections(), finished,
                                             stopRequested);
        return;
    }
    // Without a batch downloader the files come one at a time.
    for (qsizetype i = 0; i < jobs.size() && !stopRequested(); ++i) {
        DownloadResult result;
        if (m_services.downloader)
            result = m_services.downloader->downloadFile(jobs.at(i).url, jobs.at(i).path);
        finished(i, result);
        yieldToEvents();
    }
}

void UpdateWindow::runUpdate()
{
    PhaseScope scope(m_phase, Phase::Checking, Phase::Idle);
    m_stopRequested = false;

    serverUrl = serverBox->currentText();
    removeTempFolder();
    lockControls(true, true);
    setStatus(QStringLiteral("Сверяем версию программы и обновлений"));

    update::ServerVersion version;
    if (const QString failure = fetchServerVersion(version, true); !failure.isEmpty()) {
        say(failure, MsgIcon::Warning);
        lockControls(false, false);
        return;
    }
    if (update::runningRevision() < version.buildNumber) {
        setStatus(QStringLiteral("Устаревшая версия программы"));
        const QString question =
            QStringLiteral("Доступна новая версия ") + version.text() +
            QStringLiteral(", и Ваша текущая версия программы ниже указанной на сайте.\r\n"
                           "Возможны проблемы с обновлением. Продолжить?");
        if (say(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
            removeTempFolder();
            lockControls(false, false);
            setStatus(QStringLiteral("Обновление отменено"));
            return;
        }
    }

    const QStringList allTables =
        app().categoryTables.isEmpty() ? categoryTableNames() : app().categoryTables;
    runTables = allCategoriesCheck->isChecked() ? allTables : QStringList{app().currentTable};
    newTitleCount = 0;
    if (!update::pathExists(update::tmpDir()))
        QDir().mkpath(update::tmpDir());
    setStatus(QStringLiteral("Загружаем список..."));

    auto failRun = [this] {
        say(QStringLiteral("Произошла ошибка!"));
        setStatus(QStringLiteral("Ошибка обновления!"));
        lockControls(false, false);
    };
    QList<DownloadJob> lists;
    for (const QString &table : std::as_const(runTables)) {
        QDir().mkpath(update::baseDir(table));
        lists.append({update::listUrl(serverUrl, table), update::listPath(table)});
    }
    // All lists at once; the first that cannot be had ends the others.
    qsizetype listsReceived = 0;
    bool listFailed = false;
    fetchBatch(
        lists,
        [&](qsizetype, const DownloadResult &result) {
            if (result.ok)
                ++listsReceived;
            else
                listFailed = true;
        },
        [&] { return listFailed; });
    if (listFailed || listsReceived != lists.size()) {
        failRun();
        return;
    }

    setStatus(QStringLiteral("Проверяем наличие обновлений"));
    for (const QString &table : std::as_const(runTables)) {
        const update::NewTitleCheck check = checkNewTitles(table);
        if (check.count >= 0)
            continue;
        if (check.databaseError.isEmpty()) {
            failRun();
            return;
        }
        // A database that cannot be asked now (another program holds it) must
        // not make every listed title look new: stop before anything is fetched.
        say(QStringLiteral("Не удалось проверить, каких записей нет в базе.\r\n") +
                check.databaseError,
            MsgIcon::Critical);
        setStatus(QStringLiteral("Ошибка обновления!"));
        lockControls(false, false);
        return;
    }

    if (newTitleCount < 1) {
        say(QStringLiteral("У вас самая свежая база данных!"), MsgIcon::Information);
        setStatus(QStringLiteral("Обновлений нет."));
        lockControls(false, false);
        return;
    }

    const QString question = QStringLiteral("Новых записей ") + QString::number(newTitleCount) +
                             QStringLiteral(", обновить?");
    if (say(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
        removeTempFolder();
        lockControls(false, false);
        return;
    }

    setStatus(QStringLiteral("Начинаю обновление..."));
    collectPendingRecords();
    updateButton->setCaption(stopCaption());
    lockControls(true, false);
    m_phase = Phase::Downloading;
    downloadNewRecords();
    m_phase = Phase::Adding;
    if (adding()) {
        // The window has closed; the news question comes after it.
        offerNews();
    }
}

update::NewTitleCheck UpdateWindow::checkNewTitles(const QString &table)
{
    const update::NewTitleCheck check = update::checkNewTitles(*m_services.catalogue, table);
    if (check.count > 0)
        newTitleCount += check.count;
    return check;
}

void UpdateWindow::collectPendingRecords()
{
    m_pending.clear();
    for (const QString &table : std::as_const(runTables)) {
        for (const QString &line : update::newTitleLines(table))
            m_pending.append({table, line, decodeStoredText(line)});
    }
}

void UpdateWindow::requestStop()
{
    // Only the download step looks for a stop; adding always runs to its end.
    if (m_phase != Phase::Downloading || m_stopRequested)
        return;
    if (say(QStringLiteral("Вы действительно хотите остановить обновление базы?"),
            MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    m_stopRequested = true;
    lockControls(false, false);
    updateButton->setCaption(stoppingCaption());
}

void UpdateWindow::downloadNewRecords()
{
    const auto showLatest = qScopeGuard([this] { endProgressStatus(); });
    // The status line counts the files that have come in (or failed), in the
    // order they do; the title is the one that just did.
    const QString total = QString::number(newTitleCount);
    qsizetype ended = 0;
    const auto showEnded = [&](const PendingRecord &record) {
        setProgressStatus(QStringLiteral("Загружаю ") + record.title + QStringLiteral(" (") +
                          QString::number(++ended) + QStringLiteral(" из ") + total +
                          QLatin1Char(')'));
    };

    QList<DownloadJob> jobs;
    QList<qsizetype> recordOfJob;
    QString base;
    QString baseTable;
    for (qsizetype k = 0; k < m_pending.size(); ++k) {
        PendingRecord &record = m_pending[k];
        if (record.table != baseTable) {
            baseTable = record.table;
            base = update::baseDir(baseTable);
        }
        // A line that is not a plain file name is never written to disk.
        const QString local = update::recordPathIn(base, record.line);
        if (local.isEmpty()) {
            record.state = PendingRecord::State::BadName;
            showEnded(record);
            continue;
        }
        jobs.append({update::recordUrl(serverUrl, record.table, record.line), local});
        recordOfJob.append(k);
    }
    // A record still coming in when a stop ends the batch stays Waiting.
    fetchBatch(
        jobs,
        [&](qsizetype job, const DownloadResult &result) {
            PendingRecord &record = m_pending[recordOfJob.at(job)];
            record.state = result.ok ? PendingRecord::State::Received
                                     : PendingRecord::State::NotReceived;
            showEnded(record);
        },
        [this] { return m_stopRequested; });
    if (m_stopRequested)
        return;
    setStatus(QStringLiteral("Загрузка завершена."));
}

bool UpdateWindow::adding()
{
    // A stop asked for now would be ignored, and nothing in the window may
    // delete the files that are being read: keep everything locked.
    lockControls(true, true);

    struct Added {
        QString table;
        QString title;
    };
    QList<Added> added;
    QList<NotAdded> notAdded;

    // One transaction: a run cut short here leaves the database as it was.
    RecordBatch batch;
    DbResult result = batch.open(*m_services.catalogue);
    QString base;
    QString baseTable;
    for (const PendingRecord &record : std::as_const(m_pending)) {
        if (!result)
            break;
        if (record.table != baseTable) {
            baseTable = record.table;
            base = update::baseDir(baseTable);
        }
        const std::optional<QString> text =
            record.state == PendingRecord::State::Received
                ? update::readRecordFile(update::recordPathIn(base, record.line))
                : std::nullopt;
        setProgressStatus(QStringLiteral("Добавляем ") + record.title);
        yieldToEvents();
        if (const std::optional<NotAdded::Reason> reason = whyNotAdded(record, text)) {
            notAdded.append({record.title, *reason});
            continue;
        }
        result = batch.insert(record.table, record.title, *text);
        if (!result)
            break;
        added.append({record.table, record.title});
    }
    endProgressStatus();
    if (result)
        result = batch.commit();

    MainWindow *main = mainWindow();
    if (!result) {
        batch.rollback();
        say(QStringLiteral("Не удалось добавить записи в базу данных: ") + result.error,
            MsgIcon::Critical);
        setStatus(QStringLiteral("Ошибка обновления!"));
        lockControls(false, false);
        updateButton->setCaption(m_idleCaption);
        return false;
    }

    if (main) {
        for (const Added &record : std::as_const(added)) {
            if (record.table == app().currentTable)
                main->addTitle(record.title);
        }
    }

    if (notAdded.isEmpty()) {
        say(QStringLiteral("Записи успешно добавлены!"));
        if (main)
            main->showCount();
        lockControls(false, false);
        updateButton->setCaption(m_idleCaption);
        m_phase = Phase::Idle;
        reject();  // the close test, which also deletes the tmp folder
        return true;
    }

    // Stopped, or some record files never arrived: what did arrive is in,
    // and the window stays open for another try.
    say(notAddedReport(added.size(), notAdded), MsgIcon::Warning);
    if (main)
        main->showCount();
    setStatus(QStringLiteral("Обновление завершено не полностью"));
    lockControls(false, false);
    updateButton->setCaption(m_idleCaption);
    return false;
}

std::optional<UpdateWindow::NotAdded::Reason> UpdateWindow::whyNotAdded(
    const PendingRecord &record, const std::optional<QString> &text)
{
    using State = PendingRecord::State;
    switch (record.state) {
    case State::Waiting:
        return NotAdded::Reason::Stopped;
    case State::BadName:
        return NotAdded::Reason::BadName;
    case State::NotReceived:
        return NotAdded::Reason::NotReceived;
    case State::Received:
        break;
    }
    if (!text)
        return NotAdded::Reason::NotReceived;
    if (titleTooLong(record.title))
        return NotAdded::Reason::TitleTooLong;
    return std::nullopt;
}

QString UpdateWindow::notAddedReport(qsizetype addedCount, const QList<NotAdded> &notAdded)
{
    using Reason = NotAdded::Reason;
    const std::pair<Reason, QString> reasons[] = {
        {Reason::NotReceived, QStringLiteral("Файлы не получены с сервера")},
        {Reason::Stopped, QStringLiteral("Загрузка остановлена до их получения")},
        {Reason::TitleTooLong, QStringLiteral("Название длиннее %1 символов").arg(MaxTitleLength)},
        {Reason::BadName, QStringLiteral("Название не может быть именем файла")},
    };
    // Up to ten titles are named in all, so the box stays on the screen.
    constexpr int MaxNamed = 10;
    int named = 0;
    QString report = QStringLiteral("Добавлено записей: %1. Не добавлено записей: %2.")
                         .arg(addedCount)
                         .arg(notAdded.size());
    for (const auto &[reason, text] : reasons) {
        QStringList titles;
        for (const NotAdded &record : notAdded) {
            if (record.reason == reason)
                titles.append(record.title);
        }
        if (titles.isEmpty())
            continue;
        QStringList shown;
        for (const QString &title : std::as_const(titles)) {
            if (named == MaxNamed)
                break;
            shown.append(QStringLiteral("«%1»").arg(title));
            ++named;
        }
        report += QStringLiteral("\r\n%1 (%2)").arg(text).arg(titles.size());
        if (!shown.isEmpty())
            report += QStringLiteral(": ") + shown.join(QStringLiteral(", "));
        if (shown.size() < titles.size())
            report += QStringLiteral(" и ещё %1").arg(titles.size() - shown.size());
        report += QLatin1Char('.');
    }
    return report;
}

void UpdateWindow::offerNews()
{
    if (say(QStringLiteral("Читать что нового? (будет выполнен переход на сайт)"),
            MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes &&
        m_services.shell)
        shellOpen(*m_services.shell, update::newsPageUrl(), 2, parentWidget());
}

}  // namespace qv
