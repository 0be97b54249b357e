#pragma once

#include "core/Downloader.h"
#include "update/UpdateRunReport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

class Catalogue;

namespace update {

// The database update run, without any window: it checks the server's
// version, fetches the title lists of the tables asked for, finds the titles
// the catalogue lacks, fetches their record files and adds them in one
// transaction. Its files live in the tmp folder below programDir (see
// UpdateFiles.h), which the run deletes when it starts and when it is
// declined; otherwise the driver deletes it when it is done with the run.
//
// Progress and questions go to the observer; the outcome is the result. The
// downloads keep the calling thread's event loop running, so a window that
// drives the run stays usable and can ask for a stop.
class UpdateRun final {
public:
    // catalogue, downloader and observer must outlive the run.
    UpdateRun(Catalogue &catalogue, BatchDownloader &downloader, RunObserver &observer);
    UpdateRun(const UpdateRun &) = delete;
    UpdateRun &operator=(const UpdateRun &) = delete;

    // One whole run against the server whose root is serverUrl (ending in
    // "/"), over tables in their order.
    RunResult run(const QString &serverUrl, const QStringList &tables);

    // True while record files are coming in and no stop was asked for yet:
    // only then does a stop change anything.
    bool canStop() const { return m_downloading && !m_stopRequested; }
    // Ends the downloads; the records already received are still added.
    // False when it came too late (or twice) to change anything.
    bool requestStop();

private:
    // A record the run fetches and adds, in the order of the new-title lists.
    struct PendingRecord {
        enum class State { Waiting, Received, NotReceived, BadName, TitleTooLong };
        QString table;
        QString line;   // as listed: the record file's name on the server
        QString title;  // the title it stands for
        State state = State::Waiting;
        DownloadFailure failure = DownloadFailure::None;  // why it was not received
    };

    // Empty when every list came; otherwise the first that failed.
    std::optional<DownloadResult> fetchLists(const QStringList &tables);
    // Empty when the run goes on; otherwise how it ended.
    std::optional<RunResult> findNewTitles(const QStringList &tables, int &count);
    void collectPendingRecords(const QStringList &tables);
    void downloadNewRecords(int total);
    RunResult addRecords();
    static std::optional<NotAddedRecord::Reason> whyNotAdded(const PendingRecord &record,
                                                             const std::optional<QString> &text);
    void report(RunStep step, const QString &title = QString(), qsizetype done = 0,
                qsizetype total = 0);

    Catalogue &m_catalogue;
    BatchDownloader &m_downloader;
    BatchDownloader *m_fetcher = nullptr;  // m_downloader, or a folder's own
    RunObserver &m_observer;
    QString m_serverUrl;
    QList<PendingRecord> m_pending;
    bool m_downloading = false;
    bool m_stopRequested = false;
};

// Deletes the tmp folder of a run, telling the observer before and, when the
// folder went, after. The result is removeFolderTree's.
int removeTemporaryFolder(RunObserver &observer);

}  // namespace update
}  // namespace qv
