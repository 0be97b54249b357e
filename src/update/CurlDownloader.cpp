#include "update/CurlDownloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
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

// The temporary file of one download: created new (never an existing file or
// link followed), deleted unless committed. QTemporaryFile did the same, but
// its random name and the name conversions cost more than a small fetch.
class PartFile {
public:
    explicit PartFile(const QString &target) : m_target(QFile::encodeName(target)) {}
    ~PartFile()
    {
        if (!m_name.isEmpty() && !m_committed)
            m_file.remove();
    }
    Q_DISABLE_COPY_MOVE(PartFile)

    bool open()
    {
        static std::atomic<unsigned> serial{0};
        // A name taken by a file left from another run (or another program
        // instance) is passed over.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = m_target + '.' +
                                    QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                                    QByteArray::number(serial.fetch_add(1)) + ".part";
            m_file.setFileName(QFile::decodeName(name));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
                m_name = name;
                return true;
            }
            if (!QFile::exists(m_file.fileName()))
                break;
        }
        return false;
    }

    QFile *device() { return &m_file; }
    QString errorString() const { return m_file.errorString(); }

    // Closes the file and renames it over the target.
    bool commit(QString &error)
    {
        m_file.close();
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(m_name.toStdString()),
                                std::filesystem::path(m_target.toStdString()), ec);
        if (ec) {
            error = QString::fromLocal8Bit(ec.message().c_str());
            return false;
        }
        m_committed = true;  // it has become the target
        return true;
    }

private:
    QByteArray m_target;
    QByteArray m_name;
    QFile m_file;
    bool m_committed = false;
};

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

namespace {

bool isUnreserved(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

int upperHexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isLowerAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// A lower-case host name of dot-separated labels (no label empty or with a
// hyphen at either end) and an optional port 1 to 65535 without leading zeros.
bool isPlainAuthority(QStringView authority)
{
    const qsizetype colon = authority.indexOf(u':');
    const QStringView host = colon < 0 ? authority : authority.left(colon);
    for (const QStringView label : host.split(u'.')) {
        if (label.isEmpty() || !isLowerAlnum(label.front().unicode()) ||
            !isLowerAlnum(label.back().unicode()))
            return false;
        for (const QChar c : label) {
            if (!isLowerAlnum(c.unicode()) && c != u'-')
                return false;
        }
    }
    if (colon < 0)
        return true;
    const QStringView port = authority.mid(colon + 1);
    if (port.isEmpty() || port.size() > 5 || port.front() == u'0')
        return false;
    for (const QChar c : port) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return port.toInt() <= 65535;
}

// True when QUrl would give the address back unchanged: "http" or "https", a
// plain authority, and a path of unreserved characters, "/", "!" and
// upper-case escapes of anything else. That is the form of every address of
// an update run, and parsing ten thousand of them with QUrl took a tenth of
// the run.
bool isPlainEncoded(QStringView url)
{
    qsizetype i = 0;
    if (url.startsWith(u"http://"))
        i = 7;
    else if (url.startsWith(u"https://"))
        i = 8;
    else
        return false;
    const qsizetype pathStart = url.indexOf(u'/', i);
    if (pathStart < 0 || !isPlainAuthority(url.mid(i, pathStart - i)))
        return false;
    i = pathStart;
    for (; i < url.size(); ++i) {
        const char16_t c = url[i].unicode();
        if (isUnreserved(c) || c == u'/' || c == u'!')
            continue;
        if (c != u'%' || i + 2 >= url.size())
            return false;
        const int high = upperHexValue(url[i + 1].unicode());
        const int low = upperHexValue(url[i + 2].unicode());
        // QUrl writes an escaped unreserved character plainly.
        if (high < 0 || low < 0 || isUnreserved(char16_t(high * 16 + low)))
            return false;
        i += 2;
    }
    return true;
}

}  // namespace

QByteArray encodedUrl(const QString &url)
{
    if (isPlainEncoded(url))
        return url.toLatin1();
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
    PartFile file(filePath);
    if (!file.open()) {
        result.error = file.errorString();
        return result;
    }
    Sink sink;
    sink.file = file.device();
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
    if (!file.commit(result.error))
        return result;
    result.ok = true;
    return result;
}

}  // namespace qv
