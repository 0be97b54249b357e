#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace qv {

// Outcome of one download: the file is in place only when ok.
struct DownloadResult {
    bool ok = false;
    int httpStatus = 0;  // 0 when no HTTP answer arrived
    QString error;       // what went wrong, for a message
    // The server's certificate could not be verified: the connection was
    // refused before anything was asked, and is never retried.
    bool certificateRejected = false;
    explicit operator bool() const { return ok; }
};

// One HTTP GET written to a file (the program's only way of fetching anything).
class Downloader {
public:
    virtual ~Downloader() = default;
    virtual DownloadResult downloadFile(const QString &url, const QString &filePath) = 0;
};

// One file of a batch: where it comes from and where it goes.
struct DownloadJob {
    QString url;
    QString path;
};

// Many files at once over several connections (the update run's lists and
// record files). A job whose transfer fails for a passing reason (no
// connection, a reset, a time-out, HTTP 5xx or 429) is tried again before it
// counts as failed.
class BatchDownloader {
public:
    // Told of each job as it ends, in the order they end, on the calling thread.
    using Finished = std::function<void(qsizetype job, const DownloadResult &result)>;
    // Asked several times a second and after every finished job; true ends
    // every transfer still running at once, and those jobs are never reported.
    using StopRequested = std::function<bool()>;

    // The most transfers a batch runs at once, whatever it is asked for.
    static constexpr int MaxConnections = 16;

    virtual ~BatchDownloader() = default;
    // Returns when every job was reported or a stop ended the batch. The
    // calling thread's event loop runs meanwhile, so a window stays usable.
    // A job's file is written whole or not at all; nothing else is left.
    virtual void fetchAll(const QList<DownloadJob> &jobs, int connections, const Finished &finished,
                          const StopRequested &stopRequested) = 0;
};

}  // namespace qv
