#pragma once

// What a single download and a batch share: the part file a body is written
// to, the options of one transfer, and how its end is judged.

#include "core/Downloader.h"
#include "update/CurlDownloader.h"

#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

namespace qv::curlx {

void initCurlOnce();

// What a failed call of the file system (its errno) means for a download.
DownloadFailure writeFailure(int error);

// The temporary file of one download: created new beside the target (never
// an existing file or link followed), deleted unless committed. Missing
// folders on the way to the target are made first.
class PartFile {
public:
    explicit PartFile(const QString &target);
    ~PartFile();
    Q_DISABLE_COPY_MOVE(PartFile)

    // On failure, error() and errorString() tell why.
    bool open();
    QFile *device() { return &m_file; }
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }
    DownloadFailure error() const { return m_failure; }
    // Closes the file and renames it over the target.
    bool commit();

private:
    void fail(int error, const QString &text);

    QByteArray m_target;
    QByteArray m_name;
    QFile m_file;
    bool m_committed = false;
    DownloadFailure m_failure = DownloadFailure::None;
    QString m_error;
};

// Where a transfer's body goes, with its size limit and its stall watch:
// curl's own low-speed check averages over several seconds, so a body that
// stops half-way is caught here as well.
struct Sink {
    QFile *file = nullptr;
    qint64 maxBytes = 0;
    qint64 written = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    int writeError = 0;  // errno of the failed write
    long stallMs = 0;
    curl_off_t lastBytes = -1;
    QElapsedTimer sinceLastByte;
    bool stalled = false;

    void start(QFile *target, qint64 limit, long stall);
};

// Sets every option of one GET of address into sink on a reset handle.
void setTransferOptions(CURL *c, const QByteArray &address, const CurlDownloader::Options &options,
                        Sink &sink, char *errorBuffer);

// How a finished transfer went.
struct Outcome {
    DownloadResult result;
    bool transient = false;  // worth another try: the server or the way to it failed for now
};

// Judges a transfer of url that curl ended with code and commits the part
// file when the whole body arrived with a status below 400.
Outcome finishTransfer(CURL *c, CURLcode code, const QString &url, const Sink &sink,
                       PartFile &file, const char *errorBuffer);

// The result of a job that never got as far as a transfer.
DownloadResult failedBeforeTransfer(const QString &url, DownloadFailure failure,
                                    const QString &error);

}  // namespace qv::curlx
