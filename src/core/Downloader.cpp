#include "core/Downloader.h"

#include <QDir>
#include <QUrl>

namespace qv {

namespace {

// "http://host:port/" of an address, or the address itself when it is none.
QString serverOf(const QUrl &url, const QString &text)
{
    if (!url.isValid() || url.host().isEmpty())
        return text;
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                        QUrl::RemoveFragment)
               .toString() +
           QLatin1Char('/');
}

QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 МБ").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 КБ").arg(bytes / 1024);
    return QStringLiteral("%1 байт").arg(bytes);
}

// The second line for a file of a folder chosen as the server (file://).
QString folderFileFailureText(const QUrl &url, const DownloadResult &result)
{
    // The doubled slashes of the update paths mean nothing in a folder.
    const QString file = QStringLiteral("Файл ") + QDir::cleanPath(url.toLocalFile()) + QStringLiteral(" — ");
    switch (result.failure) {
    case DownloadFailure::NoSuchFile:
        return file + QStringLiteral("нет такого файла.");
    case DownloadFailure::TooLarge:
        return file + QStringLiteral("слишком большой (больше %1).").arg(sizeText(result.sizeLimit));
    default:
        return file + QStringLiteral("не удалось прочитать: ") + result.error + QLatin1Char('.');
    }
}

}  // namespace

QString downloadFailureText(const DownloadResult &result)
{
    if (result.ok)
        return QString();
    const QUrl url(result.url);
    if (url.isLocalFile() && !isFolderFailure(result.failure))
        return folderFileFailureText(url, result);
    const QString server =
        QStringLiteral("Сервер: ") + serverOf(url, result.url) + QStringLiteral(" — ");
    const QString file = url.path();
    const QString folder = QStringLiteral("Не удалось записать файл в папку данных: ");
    switch (result.failure) {
    case DownloadFailure::None:
    case DownloadFailure::Other:
    case DownloadFailure::NoSuchFile:
        break;
    case DownloadFailure::NameNotFound:
        return server + QStringLiteral("имя не найдено.");
    case DownloadFailure::ConnectionRefused:
        return server + QStringLiteral("соединение отклонено.");
    case DownloadFailure::TimedOut:
        return server + QStringLiteral("нет ответа, время ожидания истекло.");
    case DownloadFailure::ConnectionLost:
        return server + QStringLiteral("соединение прервано.");
    case DownloadFailure::CertificateRejected:
        return server + QStringLiteral("сертификат не прошёл проверку, соединение не защищено.");
    case DownloadFailure::HttpStatus:
        return server +
               QStringLiteral("ответ с кодом %1 на запрос %2.").arg(result.httpStatus).arg(file);
    case DownloadFailure::TooLarge:
        return server + QStringLiteral("слишком большой файл %1 (больше %2).")
                            .arg(file, sizeText(result.sizeLimit));
    case DownloadFailure::DiskFull:
        return folder + QStringLiteral("на диске нет места.");
    case DownloadFailure::ReadOnly:
        return folder + QStringLiteral("она только для чтения или нет прав на запись.");
    case DownloadFailure::WriteFailed:
        return folder + result.error + QLatin1Char('.');
    }
    if (result.url.isEmpty())
        return result.error;
    return server + QStringLiteral("ошибка загрузки: ") + result.error + QLatin1Char('.');
}

}  // namespace qv
