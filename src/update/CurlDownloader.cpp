#include "update/CurlDownloader.h"

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace qv {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    QFile *file = nullptr;
    bool writeFailed = false;
    // Stall watch: curl's own low-speed check averages over several seconds,
    // so a body that stops half-way is caught here as well.
    long stallMs = 0;
    curl_off_t lastBytes = -1;
    QElapsedTimer sinceLastByte;
    bool stalled = false;
};

int watchProgress(void *userData, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
{
    auto *sink = static_cast<Sink *>(userData);
    if (received != sink->lastBytes) {
        sink->lastBytes = received;
        sink->sinceLastByte.restart();
        return 0;
    }
    if (sink->sinceLastByte.elapsed() > sink->stallMs) {
        sink->stalled = true;
        return 1;
    }
    return 0;
}

size_t writeBody(char *data, size_t size, size_t count, void *userData)
{
    auto *sink = static_cast<Sink *>(userData);
    const qint64 bytes = qint64(size * count);
    if (sink->file->write(data, bytes) != bytes) {
        sink->writeFailed = true;
        return 0;  // makes curl give up with a write error
    }
    return size_t(bytes);
}

}  // namespace

struct CurlDownloader::Impl {
    CURL *curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

CurlDownloader::CurlDownloader() : CurlDownloader(Options{}) {}

CurlDownloader::CurlDownloader(const Options &options) : m_options(options), d(new Impl)
{
    initCurlOnce();
    d->curl = curl_easy_init();
}

CurlDownloader::~CurlDownloader()
{
    if (d->curl)
        curl_easy_cleanup(d->curl);
}

QByteArray encodedUrl(const QString &url)
{
    return QUrl(url, QUrl::TolerantMode).toEncoded();
}

DownloadResult CurlDownloader::DownloadFile(const QString &url, const QString &filePath)
{
    DownloadResult result;
    if (!d->curl) {
        result.error = QStringLiteral("libcurl could not be initialised");
        return result;
    }

    // The body goes to a temporary file beside the target and is renamed into
    // place only when complete. No sync to disk: the files of an update run
    // are scratch copies, and a sync per file would cost more than the fetch.
    QTemporaryFile file(filePath + QStringLiteral(".XXXXXX.part"));
    if (!file.open()) {
        result.error = file.errorString();
        return result;
    }
    Sink sink;
    sink.file = &file;
    sink.stallMs = m_options.stallMs;
    sink.sinceLastByte.start();

    CURL *c = d->curl;
    const QByteArray address = encodedUrl(url);
    // Reset clears the previous transfer's options but keeps the open
    // connection, which the next download to the same server reuses.
    curl_easy_reset(c);
    d->errorBuffer[0] = '\0';
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d->errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, m_options.maxRedirects);
    // Only web addresses, also after a redirect: never file:// or the like.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, m_options.stallBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, (m_options.stallMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &watchProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, m_options.totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.httpStatus = int(status);

    if (code != CURLE_OK) {
        result.error = sink.stalled       ? QStringLiteral("transfer stalled")
                       : sink.writeFailed ? file.errorString()
                       : d->errorBuffer[0] ? QString::fromLocal8Bit(d->errorBuffer)
                                           : QString::fromUtf8(curl_easy_strerror(code));
        return result;
    }
    if (status >= 400 || status == 0) {
        // An error page is not the file that was asked for.
        result.error = QStringLiteral("HTTP %1").arg(status);
        return result;
    }
    if (!file.flush()) {
        result.error = file.errorString();
        return result;
    }
    file.close();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(filePath.toStdU16String()), ec);
    if (ec) {
        result.error = QString::fromLocal8Bit(ec.message().c_str());
        return result;
    }
    file.setAutoRemove(false);  // it has become the target
    result.ok = true;
    return result;
}

}  // namespace qv
