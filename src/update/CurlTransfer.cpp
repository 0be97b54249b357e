#include "update/CurlTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace qv::curlx {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DownloadFailure writeFailure(int error) { return writeFailureOf(error); }

PartFile::PartFile(const QString &target) : m_target(QFile::encodeName(target)) {}

PartFile::~PartFile()
{
    if (!m_name.isEmpty() && !m_committed)
        m_file.remove();
}

void PartFile::fail(int error, const QString &text)
{
    m_failure = writeFailure(error);
    m_error = text;
}

bool PartFile::open()
{
    const QString folder = QFileInfo(QFile::decodeName(m_target)).path();
    errno = 0;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        const int error = errno;
        fail(error, QStringLiteral("cannot make the folder %1: %2")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    // QTemporaryFile did the same, but its random name and the name
    // conversions cost more than a small fetch.
    static std::atomic<unsigned> serial{0};
    // A name taken by a file left from another run (or another program
    // instance) is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = m_target + '.' +
                                QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                                QByteArray::number(serial.fetch_add(1)) + ".part";
        m_file.setFileName(QFile::decodeName(name));
        errno = 0;
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_name = name;
            return true;
        }
        // QFile leaves errno as the failing call set it.
        const int error = errno;
        if (!QFile::exists(m_file.fileName())) {
            fail(error, m_file.errorString());
            return false;
        }
    }
    fail(EEXIST, m_file.errorString());
    return false;
}

bool PartFile::commit()
{
    m_file.close();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(m_name.toStdString()),
                            std::filesystem::path(m_target.toStdString()), ec);
    if (ec) {
        fail(ec.value(), QString::fromLocal8Bit(ec.message().c_str()));
        return false;
    }
    m_committed = true;  // it has become the target
    return true;
}

void Sink::start(QFile *target, qint64 limit, long stall)
{
    file = target;
    maxBytes = limit;
    stallMs = stall;
    sinceLastByte.start();
}

namespace {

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
    // Counted after decoding, so a small compressed answer that unpacks to
    // gigabytes stops here too. Nothing over the limit is written.
    if (bytes > sink->maxBytes - sink->written) {
        sink->tooLarge = true;
        return 0;  // makes curl give up with a write error
    }
    errno = 0;
    if (sink->file->write(data, bytes) != bytes) {
        sink->writeFailed = true;
        sink->writeError = errno;
        return 0;
    }
    sink->written += bytes;
    return size_t(bytes);
}

// What curl's code says went wrong, and whether another try may well
// succeed (the server or the way to it failed for now).
struct Judgement {
    DownloadFailure failure;
    bool passing;
};

Judgement judge(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {DownloadFailure::NameNotFound, false};
    case CURLE_COULDNT_CONNECT:
        return {DownloadFailure::ConnectionRefused, true};
    case CURLE_OPERATION_TIMEDOUT:
        return {DownloadFailure::TimedOut, true};
    case CURLE_RECV_ERROR:    // reset
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:   // closed before an answer
    case CURLE_PARTIAL_FILE:  // closed mid-body
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:  // the server reset the stream
        return {DownloadFailure::ConnectionLost, true};
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return {DownloadFailure::CertificateRejected, false};
    default:
        return {DownloadFailure::Other, false};
    }
}

}  // namespace

void setTransferOptions(CURL *c, const QByteArray &address, const CurlDownloader::Options &options,
                        Sink &sink, char *errorBuffer)
{
    errorBuffer[0] = '\0';
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, options.maxRedirects);
    // Only web addresses, also after a redirect: never file:// or the like.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // HTTP/2 where the server offers it at the TLS handshake.
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    // Every encoding this curl can decode; lists and record texts shrink
    // several times. An answer in an encoding it cannot decode fails rather
    // than being stored as it came.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    // Certificates are always verified (curl's default, never turned off);
    // a given authority file is trusted beside the system's store.
    if (!options.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(options.caFile).constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options.stallBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, (options.stallMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &watchProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
}

DownloadResult failedBeforeTransfer(const QString &url, DownloadFailure failure,
                                    const QString &error)
{
    DownloadResult result;
    result.url = url;
    result.failure = failure;
    result.error = error;
    return result;
}

namespace {

// A transfer curl ended with an error.
Outcome judgeFailedTransfer(CURLcode code, const Sink &sink, const PartFile &file,
                            const char *errorBuffer, DownloadResult result)
{
    Outcome out;
    if (sink.tooLarge) {
        result.failure = DownloadFailure::TooLarge;
        result.sizeLimit = sink.maxBytes;
        result.error = QStringLiteral("the body is larger than %1 bytes").arg(sink.maxBytes);
    } else if (sink.writeFailed) {
        result.failure = writeFailure(sink.writeError);
        result.error = file.errorString();
    } else if (sink.stalled) {
        result.failure = DownloadFailure::TimedOut;
        result.error = QStringLiteral("transfer stalled");
        out.transient = true;
    } else {
        const Judgement judgement = judge(code);
        result.failure = judgement.failure;
        result.error = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                                      : QString::fromUtf8(curl_easy_strerror(code));
        out.transient = judgement.passing;
    }
    out.result = result;
    return out;
}

}  // namespace

Outcome finishTransfer(CURL *c, CURLcode code, const QString &url, const Sink &sink,
                       PartFile &file, const char *errorBuffer)
{
    DownloadResult result;
    result.url = url;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.httpStatus = int(status);

    if (code != CURLE_OK)
        return judgeFailedTransfer(code, sink, file, errorBuffer, result);
    Outcome out;
    if (status >= 400 || status == 0) {
        // An error page is not the file that was asked for.
        result.failure = status ? DownloadFailure::HttpStatus : DownloadFailure::Other;
        result.error = QStringLiteral("HTTP %1").arg(status);
        out.transient = status >= 500 || status == 429;
    } else if (!file.commit()) {
        result.failure = file.error();
        result.error = file.errorString();
    } else {
        result.ok = true;
    }
    out.result = result;
    return out;
}

}  // namespace qv::curlx
