/*
 * Drives one update run from start to end and holds its state between steps. run() clears the tmp
 * folder, asks the server's version, fetches every table's list, counts new titles, checks that
 * the catalogue can be written and asks the observer. Only then do collectPendingRecords,
 * downloadNewRecords and addRecords run, in that order. m_pending is filled by the collect step,
 * gets each record's state in the download step and is read by the add step, so these three must
 * keep this order. Each early end builds its RunResult through ended(), so a failed or declined
 * run carries no added or not-added lists.
 */
#include "update/UpdateRun.h"

#include "core/Base64.h"
#include "core/Downloader.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/RecordBatch.h"
#include "update/LocalFolderDownloader.h"
#include "update/UpdateFiles.h"
#include "update/UpdateMessages.h"
#include "update/UpdateServer.h"

#include <QDir>

#include <algorithm>

namespace qv::update {

namespace {

// Builds a RunResult with only end, message and count set; added and notAdded stay empty.
RunResult ended(RunResult::End end, const QString &message = QString(), int newTitleCount = 0)
{
    RunResult result;
    result.end = end;
    result.message = message;
    result.newTitleCount = newTitleCount;
    return result;
}

}  // namespace

// Progress goes out before the removal; TemporaryFolderRemoved is reported only when
// removeFolderTree returned 0, and the result is passed back either way.
int removeTemporaryFolder(RunObserver &observer)
{
    observer.progress({RunStep::RemovingTemporaryFolder, QString(), 0, 0});
    const int result = removeFolderTree(QString());
    if (result == 0)
        observer.progress({RunStep::TemporaryFolderRemoved, QString(), 0, 0});
    return result;
}

UpdateRun::UpdateRun(Catalogue &catalogue, BatchDownloader &downloader, RunObserver &observer)
    : m_catalogue(catalogue), m_downloader(downloader), m_observer(observer)
{
}

void UpdateRun::report(RunStep step, const QString &title, qsizetype done, qsizetype total)
{
    m_observer.progress({step, title, done, total});
}

bool UpdateRun::requestStop()
{
    if (!canStop())
        return false;
    m_stopRequested = true;
    return true;
}

RunResult UpdateRun::run(const QString &serverUrl, const QStringList &tables)
{
    m_serverUrl = serverUrl;
    // m_fetcher is what downloaderFor returns for this address; every later fetch of the run goes
    // through it.
    m_fetcher = &downloaderFor(serverUrl, m_downloader);
    // Clearing these lets the same object run again: pending records and a stop from an earlier
    // run would otherwise carry over.
    m_pending.clear();
    m_stopRequested = false;
    removeTemporaryFolder(m_observer);
    report(RunStep::CheckingVersion);

    // The stop predicate always answers false, so requestStop cannot cut the version check short.
    const VersionAnswer answer = fetchServerVersion(*m_fetcher, serverUrl, [] { return false; });
    if (!answer.failure.isEmpty())
        return ended(answer.folderFailed ? RunResult::End::NotWritable
                                         : RunResult::End::ServerUnreachable,
                     answer.failure);
    // The question is asked only when the server build is above the running revision: revision 120
    // against Build 125 asks, and equal numbers go on without a question.
    if (runningRevision() < answer.version.buildNumber) {
        report(RunStep::OutdatedProgram);
        const QString question =
            QStringLiteral("Доступна новая версия ") + answer.version.text() +
            QStringLiteral(", и Ваша текущая версия программы ниже указанной на сайте.\r\n"
                           "Возможны проблемы с обновлением. Продолжить?");
        if (!m_observer.confirm({RunQuestion::Kind::NewerProgram, question})) {
            removeTemporaryFolder(m_observer);
            return ended(RunResult::End::DeclinedNewerProgram);
        }
    }

    // The version check removes the tmp folder again when it is empty, so it is made anew here
    // before the lists are written into it.
    if (!pathExists(tmpDir()))
        QDir().mkpath(tmpDir());
    report(RunStep::FetchingLists);
    if (const std::optional<DownloadResult> failed = fetchLists(tables))
        return ended(isFolderFailure(failed->failure) ? RunResult::End::NotWritable
                                                      : RunResult::End::ListFailed,
                     failureMessage(QStringLiteral("Произошла ошибка!"), *failed));

    report(RunStep::CheckingTitles);
    int newTitleCount = 0;
    if (std::optional<RunResult> failure = findNewTitles(tables, newTitleCount))
        return *failure;
    if (newTitleCount < 1)
        return ended(RunResult::End::NothingNew, QStringLiteral("У вас самая свежая база данных!"));
    // Said before anything is offered or fetched, not after the downloads.
    if (const DbResult writable = m_catalogue.checkWritable(); !writable)
        return ended(RunResult::End::NotWritable,
                     QStringLiteral("Не удалось добавить записи в базу данных.\r\n") + writable.error,
                     newTitleCount);
    const QString question = QStringLiteral("Новых записей ") + QString::number(newTitleCount) +
                             QStringLiteral(", обновить?");
    if (!m_observer.confirm({RunQuestion::Kind::UpdateNow, question})) {
        removeTemporaryFolder(m_observer);
        return ended(RunResult::End::Declined, QString(), newTitleCount);
    }

    report(RunStep::Starting);
    collectPendingRecords(tables);
    downloadNewRecords(newTitleCount);
    // addRecords does not know the count, so it is set on its result here, also on AddFailed.
    RunResult result = addRecords();
    result.newTitleCount = newTitleCount;
    return result;
}

std::optional<DownloadResult> UpdateRun::fetchLists(const QStringList &tables)
{
    QList<DownloadJob> lists;
    for (const QString &table : tables) {
        QDir().mkpath(baseDir(table));
        lists.append({listUrl(m_serverUrl, table), listPath(table), download_limit::List});
    }
    // All lists at once; the first that cannot be had ends the others.
    qsizetype received = 0;
    // Only the first failed result is kept, so the message names one list; once it is set, the
    // stop predicate answers true, which ends the remaining list downloads.
    std::optional<DownloadResult> failed;
    m_fetcher->fetchAll(
        lists, downloadConnections(),
        [&](qsizetype, const DownloadResult &result) {
            if (result.ok)
                ++received;
            else if (!failed)
                failed = result;
        },
        [&failed] { return failed.has_value(); });
    // When no result failed but fewer than all lists came in ok, a default DownloadResult stands
    // for the failure, so the run still stops before the title check.
    if (!failed && received != lists.size())
        failed = DownloadResult{};
    return failed;
}

std::optional<RunResult> UpdateRun::findNewTitles(const QStringList &tables, int &count)
{
    for (const QString &table : tables) {
        const NewTitleCheck check = checkNewTitles(m_catalogue, table);
        // A count of 0 or more is a success and is added to the caller's running total; -1 ends
        // the run at this table, leaving later tables unchecked.
        if (check.count >= 0) {
            count += check.count;
            continue;
        }
        // An empty databaseError means the table's own list file was at fault, so the message
        // names that table and the list's path.
        if (check.databaseError.isEmpty())
            return ended(RunResult::End::ListFailed,
                         QStringLiteral("Произошла ошибка!\r\nНе удалось прочитать список записей "
                                        "раздела %1: %2")
                             .arg(table, QDir::toNativeSeparators(listPath(table))));
        // A catalogue that cannot be asked now (another program holds it) must
        // not make every listed title look new: stop before anything is fetched.
        return ended(RunResult::End::CheckFailed,
                     QStringLiteral("Не удалось проверить, каких записей нет в базе.\r\n") +
                         check.databaseError);
    }
    return std::nullopt;
}

void UpdateRun::collectPendingRecords(const QStringList &tables)
{
    for (const QString &table : tables) {
        for (const QString &line : newTitleLines(table))
            m_pending.append({table, line, decodeStoredText(line)});
    }
}

void UpdateRun::downloadNewRecords(int total)
{
    // Progress counts the files that have come in (or failed), in the order
    // they do; the title is the one that just did.
    qsizetype ended = 0;
    // The counter is shared by the skipped records below and the download callback, so done runs
    // 1, 2, 3 over both in the order they end.
    const auto showEnded = [&](const PendingRecord &record) {
        report(RunStep::Downloading, record.title, ++ended, total);
    };

    QList<DownloadJob> jobs;
    QList<qsizetype> recordOfJob;
    QString base;
    QString baseTable;
    for (qsizetype k = 0; k < m_pending.size(); ++k) {
        PendingRecord &record = m_pending[k];
        // collectPendingRecords appends each table's records together, so baseDir is computed once
        // per table rather than once per record.
        if (record.table != baseTable) {
            baseTable = record.table;
            base = baseDir(baseTable);
        }
        // A line that is not a plain file name is never written to disk, and
        // a record the catalogue cannot take is not fetched.
        const QString local = recordPathIn(base, record.line);
        if (local.isEmpty() || titleTooLong(record.title)) {
            record.state = local.isEmpty() ? PendingRecord::State::BadName
                                           : PendingRecord::State::TitleTooLong;
            showEnded(record);
            continue;
        }
        jobs.append({recordUrl(m_serverUrl, record.table, record.line), local,
                     download_limit::RecordFile});
        // recordOfJob maps a job index back to its pending record: with pending [bad name, B, C],
        // the jobs are [B, C] and recordOfJob is [1, 2].
        recordOfJob.append(k);
    }
    // A record still coming in when a stop ends the batch stays Waiting.
    m_downloading = true;
    m_fetcher->fetchAll(
        jobs, downloadConnections(),
        [&](qsizetype job, const DownloadResult &result) {
            // A failed download counts as ended just like a received one; its failure is kept for
            // whyNotAdded to turn into a reason.
            PendingRecord &record = m_pending[recordOfJob.at(job)];
            record.state = result.ok ? PendingRecord::State::Received
                                     : PendingRecord::State::NotReceived;
            record.failure = result.failure;
            showEnded(record);
        },
        [this] { return m_stopRequested; });
    m_downloading = false;
    if (!m_stopRequested)
        report(RunStep::Downloaded);
}

std::optional<NotAddedRecord::Reason> UpdateRun::whyNotAdded(const PendingRecord &record,
                                                              const std::optional<QString> &text)
{
    using Reason = NotAddedRecord::Reason;
    // The record's state decides first; a download failure is then sorted into size, disk, write
    // and other reasons, with ReadOnly and WriteFailed both told as NotWritten.
    switch (record.state) {
    case PendingRecord::State::Waiting:
        return Reason::Stopped;
    case PendingRecord::State::BadName:
        return Reason::BadName;
    case PendingRecord::State::TitleTooLong:
        return Reason::TitleTooLong;
    case PendingRecord::State::NotReceived:
        switch (record.failure) {
        case DownloadFailure::TooLarge:
            return Reason::TooLarge;
        case DownloadFailure::DiskFull:
            return Reason::DiskFull;
        case DownloadFailure::ReadOnly:
        case DownloadFailure::WriteFailed:
            return Reason::NotWritten;
        default:
            return Reason::NotReceived;
        }
    case PendingRecord::State::Received:
        break;
    }
    // A received record whose file cannot be read back through the code page is told as not
    // received.
    if (!text)
        return Reason::NotReceived;
    return std::nullopt;
}

RunResult UpdateRun::addRecords()
{
    using State = PendingRecord::State;
    RunResult result;
    // One transaction: a run cut short here leaves the catalogue as it was.
    RecordBatch batch;
    // A failed open leaves written false, so the loop below stops at once and the run ends as
    // AddFailed with nothing inserted.
    DbResult written = batch.open(m_catalogue);
    QString base;
    QString baseTable;
    // Only received records can be added, so their count is the total of the Adding progress; done
    // counts those that actually reach insert.
    const qsizetype received = std::count_if(m_pending.cbegin(), m_pending.cend(),
                                             [](const PendingRecord &r) { return r.state == State::Received; });
    qsizetype done = 0;
    for (const PendingRecord &record : std::as_const(m_pending)) {
        // After the first failed insert no further record is read or reported; the failure goes to
        // the rollback below.
        if (!written)
            break;
        if (record.table != baseTable) {
            baseTable = record.table;
            base = baseDir(baseTable);
        }
        const std::optional<QString> text =
            record.state == State::Received ? readRecordFile(recordPathIn(base, record.line))
                                            : std::nullopt;
        // Told only of a record that is about to go in: one left out is
        // never shown as being added.
        if (const auto reason = whyNotAdded(record, text)) {
            result.notAdded.append({record.title, *reason});
            continue;
        }
        report(RunStep::Adding, record.title, ++done, received);
        written = batch.insert(record.table, record.title, *text);
        if (written)
            result.added.append({record.table, record.title});
    }
    // Commit runs only when every insert succeeded; a failed commit is handled like a failed
    // insert.
    if (written)
        written = batch.commit();
    // On any failure the whole batch is rolled back and a fresh result is returned, so records
    // appended to added before the failure are not reported.
    if (!written) {
        batch.rollback();
        return ended(RunResult::End::AddFailed,
                     QStringLiteral("Не удалось добавить записи в базу данных: ") + written.error);
    }
    // Completed only when no record was left out; for example, 5 added and 2 stopped end
    // Incomplete with notAddedReport(5, ...) as the message.
    if (result.notAdded.isEmpty()) {
        result.end = RunResult::End::Completed;
        result.message = QStringLiteral("Записи успешно добавлены!");
    } else {
        result.end = RunResult::End::Incomplete;
        result.message = notAddedReport(result.added.size(), result.notAdded);
    }
    return result;
}

}  // namespace qv::update
