#pragma once

#include "core/Downloader.h"

#include <QtGlobal>

#include <memory>

namespace qv {

// DownloadFile over libcurl. One easy handle lives as long as the object, so
// the many downloads of an update run share one connection to the server.
class CurlDownloader final : public Downloader {
public:
    struct Options {
        long connectTimeoutMs = 15000;  // no answer to the connection attempt
        long stallMs = 30000;           // no byte of the body for this long
        long stallBytesPerSecond = 1;   // ... or slower than this over stallMs
        long totalTimeoutMs = 600000;   // a trickle never holds the window forever
        long maxRedirects = 10;
    };

    CurlDownloader();
    explicit CurlDownloader(const Options &options);
    ~CurlDownloader() override;
    Q_DISABLE_COPY_MOVE(CurlDownloader)

    // GET url, body to filePath. The file is replaced only when the whole body
    // arrived with a status below 400; otherwise it is left as it was.
    DownloadResult DownloadFile(const QString &url, const QString &filePath) override;

    const Options &options() const { return m_options; }

private:
    struct Impl;
    Options m_options;
    std::unique_ptr<Impl> d;
};

// The address as curl wants it: blanks and other characters an address cannot
// carry percent-encoded (UTF-8), escapes already present and slashes kept.
QByteArray encodedUrl(const QString &url);

}  // namespace qv
