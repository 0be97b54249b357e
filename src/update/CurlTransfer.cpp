#include "update/CurlTransfer.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

namespace qv::curlx {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

PartFile::PartFile(const QString &target) : m_target(QFile::encodeName(target)) {}

PartFile::~PartFile()
{
    if (!m_name.isEmpty() && !m_committed)
        m_file.remove();
}

bool PartFile::open()
{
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
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_name = name;
            return true;
        }
        if (!QFile::exists(m_file.fileName()))
            break;
    }
    return false;
}

bool PartFile::commit(QString &error)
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

void Sink::start(QFile *target, long stall)
{
    file = target;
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
    if (sink->file->write(data, bytes) != bytes) {
        sink->writeFailed = true;
        return 0;  // makes curl give up with a write error
    }
    return size_t(bytes);
}

// The server or the way to it failed for now; another try may well succeed.
bool isPassingFailure(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:      // refused
    case CURLE_RECV_ERROR:           // reset
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:          // closed before an answer
    case CURLE_PARTIAL_FILE:         // closed mid-body
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return true;
    default:
        return false;
    }
}

bool isCertificateFailure(CURLcode code)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return true;
    default:
        return false;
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

Outcome finishTransfer(CURL *c, CURLcode code, const Sink &sink, PartFile &file,
                       const char *errorBuffer)
{
    Outcome out;
    DownloadResult &result = out.result;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.httpStatus = int(status);

    if (code != CURLE_OK) {
        const QString detail = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                                              : QString::fromUtf8(curl_easy_strerror(code));
        if (isCertificateFailure(code)) {
            result.certificateRejected = true;
            result.error = QStringLiteral("Сертификат сервера не прошёл проверку: ") + detail;
        } else {
            result.error = sink.stalled       ? QStringLiteral("transfer stalled")
                           : sink.writeFailed ? file.errorString()
                                              : detail;
        }
        out.transient = sink.stalled || isPassingFailure(code);
        return out;
    }
    if (status >= 400 || status == 0) {
        // An error page is not the file that was asked for.
        result.error = QStringLiteral("HTTP %1").arg(status);
        out.transient = status >= 500 || status == 429;
        return out;
    }
    if (!file.commit(result.error))
        return out;
    result.ok = true;
    return out;
}

}  // namespace qv::curlx
