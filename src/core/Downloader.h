#pragma once

#include <QList>
#include <QString>

#include <cerrno>
#include <functional>
#include <utility>

namespace qv {

// The most a server can make the program take in, per file, counted in
// decoded bytes (a compressed answer is measured after unpacking).
namespace download_limit {
inline constexpr qint64 VersionFile = 64 * 1024;
inline constexpr qint64 List = 32 * 1024 * 1024;
inline constexpr qint64 RecordFile = 1024 * 1024;
inline constexpr qint64 SubmissionAnswer = 64 * 1024;
}  // namespace download_limit

// Why a download failed, in terms a message can explain.
enum class DownloadFailure {
    None,
    NameNotFound,         // the server's name could not be resolved
    ConnectionRefused,    // nobody answered the connection attempt
    TimedOut,             // no answer, or the body stopped coming
    ConnectionLost,       // the connection broke before the body was whole
    CertificateRejected,  // refused before anything was asked; never retried
    HttpStatus,           // the server answered with httpStatus (400 or more)
    TooLarge,             // the body passed its limit and was cut off there
    DiskFull,             // the file could not be written: no room left
    ReadOnly,             // ... the folder is read-only or not ours to write
    WriteFailed,          // ... for another reason of the file system
    Other,
    NoSuchFile,           // a file:// address names no file (a folder chosen as server)
};

// What a failed write's errno says: no room, no right to write, or another
// failure of the file system.
inline DownloadFailure writeFailureOf(int error);

// Outcome of one download: the file is in place only when ok.
struct DownloadResult {
    bool ok = false;
    int httpStatus = 0;  // 0 when no HTTP answer arrived
    QString error;       // what went wrong, in detail (libcurl's or the system's words)
    DownloadFailure failure = DownloadFailure::None;
    QString url;          // the address asked for
    qint64 sizeLimit = 0;  // the limit passed, for TooLarge
    explicit operator bool() const { return ok; }
};

// The second line of a failure message in plain Russian: which server or
// file, and what happened. Empty for a result that is ok.
QString downloadFailureText(const DownloadResult &result);

// Whether the failure was the data folder's (no room, read-only, ...), not
// the server's.
inline bool isFolderFailure(DownloadFailure failure)
{
    return failure == DownloadFailure::DiskFull || failure == DownloadFailure::ReadOnly ||
           failure == DownloadFailure::WriteFailed;
}

// One HTTP GET written to a file (the program's only way of fetching anything).
class Downloader {
public:
    virtual ~Downloader() = default;
    // A body of more than maxBytes (decoded) is cut off there and fails as
    // TooLarge. The body is first written to a part file beside the target
    // and renamed over it when whole, so targets belong in the tmp folder:
    // a killed program leaves its part files there, where the next update
    // run clears them. Missing folders on the way to the target are made.
    virtual DownloadResult downloadFile(const QString &url, const QString &filePath,
                                        qint64 maxBytes) = 0;
};

// One file of a batch: where it comes from, where it goes, and the most it
// may hold (see download_limit). The limit is never left out.
struct DownloadJob {
    DownloadJob(QString jobUrl, QString jobPath, qint64 jobMaxBytes)
        : url(std::move(jobUrl)), path(std::move(jobPath)), maxBytes(jobMaxBytes)
    {
    }
    QString url;
    QString path;
    qint64 maxBytes;
};

// Many files at once (the update run's lists and record files): several
// connections to an HTTP/1.1 server, many streams on one connection to an
// HTTP/2 server. A job whose transfer fails for a passing reason (no
// connection, a reset, a time-out, HTTP 5xx or 429) is tried again before it
// counts as failed.
class BatchDownloader {
public:
    // Told of each job as it ends, in the order they end, on the calling thread.
    using Finished = std::function<void(qsizetype job, const DownloadResult &result)>;
    // Asked several times a second and after every finished job; true ends
    // every transfer still running at once, and those jobs are never reported.
    using StopRequested = std::function<bool()>;

    // The most connections a batch opens, whatever it is asked for.
    static constexpr int MaxConnections = 16;

    virtual ~BatchDownloader() = default;
    // Returns when every job was reported or a stop ended the batch. The
    // calling thread's event loop runs meanwhile, so a window stays usable.
    // A job's file is written whole or not at all; nothing else is left.
    virtual void fetchAll(const QList<DownloadJob> &jobs, int connections, const Finished &finished,
                          const StopRequested &stopRequested) = 0;
};

inline DownloadFailure writeFailureOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EFBIG:  // over the file system's (or the process's) file size limit
#ifdef EDQUOT
    case EDQUOT:
#endif
        return DownloadFailure::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return DownloadFailure::ReadOnly;
    default:
        return DownloadFailure::WriteFailed;
    }
}

}  // namespace qv
