#include "update/LocalFolderDownloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qv::update {

namespace {

DownloadResult failed(const QString &url, DownloadFailure failure, const QString &error)
{
    DownloadResult result;
    result.url = url;
    result.failure = failure;
    result.error = error;
    return result;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes bytes to target through a part file beside it, renamed over the
// target when whole. Empty when written; otherwise the failure.
std::optional<DownloadResult> writeWhole(const QString &url, const QString &target,
                                         const QByteArray &bytes)
{
    const QString folder = QFileInfo(target).path();
    errno = 0;
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        const int error = errno;
        return failed(url, writeFailureOf(error), systemError(error));
    }
    static std::atomic<unsigned> serial{0};
    QFile part(target + QStringLiteral(".%1-%2.part")
                            .arg(QCoreApplication::applicationPid())
                            .arg(serial.fetch_add(1)));
    errno = 0;
    if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        return failed(url, writeFailureOf(error), part.errorString());
    }
    errno = 0;
    if (part.write(bytes) != bytes.size()) {
        const int error = errno;
        part.remove();
        return failed(url, writeFailureOf(error), systemError(error));
    }
    part.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                            QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        part.remove();
        return failed(url, writeFailureOf(ec.value()), QString::fromLocal8Bit(ec.message().c_str()));
    }
    return std::nullopt;
}

}  // namespace

bool isFolderAddress(const QString &address)
{
    return address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

DownloadResult LocalFolderDownloader::copyFile(const QString &url, const QString &target,
                                               qint64 maxBytes)
{
    const QUrl address(url);
    if (!address.isLocalFile())
        return failed(url, DownloadFailure::Other, QStringLiteral("не адрес папки"));
    const QString source = address.toLocalFile();
    if (!QFileInfo(source).isFile())
        return failed(url, DownloadFailure::NoSuchFile, QStringLiteral("нет такого файла"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(url, DownloadFailure::Other, in.errorString());
    // One byte past the limit tells a file that is too large.
    const QByteArray bytes = in.read(maxBytes + 1);
    if (in.error() != QFileDevice::NoError)
        return failed(url, DownloadFailure::Other, in.errorString());
    if (bytes.size() > maxBytes) {
        DownloadResult result = failed(url, DownloadFailure::TooLarge,
                                       QStringLiteral("больше %1 байт").arg(maxBytes));
        result.sizeLimit = maxBytes;
        return result;
    }
    if (std::optional<DownloadResult> notWritten = writeWhole(url, target, bytes))
        return *notWritten;
    DownloadResult result;
    result.ok = true;
    result.url = url;
    return result;
}

void LocalFolderDownloader::fetchAll(const QList<DownloadJob> &jobs, int, const Finished &finished,
                                     const StopRequested &stopRequested)
{
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        if (stopRequested && stopRequested())
            return;
        const DownloadJob &job = jobs.at(i);
        finished(i, copyFile(job.url, job.path, job.maxBytes));
        QCoreApplication::processEvents();
    }
}

BatchDownloader &downloaderFor(const QString &serverUrl, BatchDownloader &network)
{
    static LocalFolderDownloader folder;
    return isFolderAddress(serverUrl) ? folder : network;
}

}  // namespace qv::update
