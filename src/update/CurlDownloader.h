#pragma once

#include "update/NetworkModule.h"

#include <QtGlobal>

#include <memory>

namespace qv {

// Downloads over libcurl. Single files share one easy handle, batches one
// multi handle, each for as long as the object lives, so that connections to
// the server are kept and reused from one download (or batch) to the next.
class CurlDownloader final : public Downloads {
public:
    struct Options {
        long connectTimeoutMs = 15000;  // no answer to the connection attempt
        long stallMs = 30000;           // no byte of the body for this long
        long stallBytesPerSecond = 1;   // ... or slower than this over stallMs
        long totalTimeoutMs = 600000;   // a trickle never holds the window forever
        long maxRedirects = 10;
        // Tries after the first of a batch job that failed for a passing
        // reason, the n-th after n times retryDelayMs.
        int retries = 2;
        long retryDelayMs = 300;
        // Requests a batch keeps in flight on one HTTP/2 connection (fewer
        // when the server allows fewer).
        int maxStreams = 100;
        // A certificate authority (PEM) trusted beside the system's store.
        QString caFile;
    };

    CurlDownloader();
    explicit CurlDownloader(const Options &options);
    ~CurlDownloader() override;
    Q_DISABLE_COPY_MOVE(CurlDownloader)

    // GET url, body to filePath. The file is replaced only when the whole body
    // arrived with a status below 400 and within maxBytes; otherwise it is
    // left as it was.
    DownloadResult downloadFile(const QString &url, const QString &filePath,
                                qint64 maxBytes) override;

    // Up to connections (1 to 16) transfers at once over as many connections;
    // once the server turns out to speak HTTP/2, up to maxStreams at once
    // sharing one connection. Driven from the calling thread's event loop:
    // sockets and timers wake it, nothing waits.
    void fetchAll(const QList<DownloadJob> &jobs, int connections, const Finished &finished,
                  const StopRequested &stopRequested) override;

    const Options &options() const { return m_options; }

private:
    struct Impl;
    class Batch;
    Options m_options;
    std::unique_ptr<Impl> d;
};

// The address as curl wants it: blanks and other characters an address cannot
// carry percent-encoded (UTF-8), escapes already present and slashes kept.
QByteArray encodedUrl(const QString &url);

}  // namespace qv
