/*
 * Builds the server addresses of the update files, reads the connection and version settings, and
 * checks the server's version. fetchServerVersion downloads the version file into the tmp folder,
 * and readVersionFile reads its Update section and deletes it. The tmp folder is then removed if
 * it is empty.
 */
#include "update/UpdateServer.h"

#include "core/AppState.h"
#include "core/Downloader.h"
#include "core/Logging.h"
#include "core/SiteConfig.h"
#include "core/Settings.h"
#include "update/LocalFolderDownloader.h"
#include "update/UpdateFiles.h"
#include "update/UpdateMessages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace qv::update {

QString versionFileUrl(const QString &base)
{
    return base + UpdateFolder + QStringLiteral("ProgVer.ini");
}

QString listUrl(const QString &base, const QString &table)
{
    return base + UpdateFolder + QLatin1Char('/') + table + QStringLiteral("/spisok.txt");
}

QString recordUrl(const QString &base, const QString &table, const QString &titleLine)
{
    // "!" stays readable in the marked form; everything else outside the
    // unreserved set is escaped, "/" and "?" and "#" included.
    const QByteArray encoded = QUrl::toPercentEncoding(titleLine, QByteArrayLiteral("!"));
    // toPercentEncoding works on the UTF-8 form, so the title line "a b!" becomes "a%20b!" and
    // each Cyrillic letter becomes two percent-escaped bytes.
    return base + UpdateFolder + table + QStringLiteral("/base/") + QString::fromLatin1(encoded);
}

QString newsPageUrl(const QString &serverUrl)
{
    if (isFolderAddress(serverUrl))
        return serverUrl + UpdateFolder.mid(1) + QStringLiteral("whatsnew.txt");
    return site::projectSite() + UpdateFolder + QStringLiteral("whatsnew.txt");
}

QString downloadPageUrl()
{
    return site::projectSite() + QStringLiteral("/content/view/2/8/");
}

int downloadConnections()
{
    // An empty or blank option gives DefaultConnections; any other value is parsed by iniInt16 and
    // held to the range 1 through MaxConnections.
    const QString value = readOption(QStringLiteral("Connections"), QString()).trimmed();
    if (value.isEmpty())
        return DefaultConnections;
    return std::clamp<int>(iniInt16(value), 1, BatchDownloader::MaxConnections);
}

int runningRevision()
{
    const QStringList parts = app().versionFull.split(QLatin1Char('.'));
    bool ok = false;
    // The revision is the third dot-separated part: "1.2.345" gives 345, while fewer parts or a
    // part that is not a number give VersionRevision.
    const int revision = parts.size() >= 3 ? parts.at(2).toInt(&ok) : 0;
    return ok ? revision : VersionRevision;
}

QString runningVersion()
{
    return app().versionFull.isEmpty()
               ? QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision)
               : app().versionFull;
}

ServerVersion readVersionFile(const QString &path)
{
    const QString section = QStringLiteral("Update");
    ServerVersion v;
    v.major = readIniValue(path, section, QStringLiteral("Major"), QString());
    v.minor = readIniValue(path, section, QStringLiteral("Minor"), QString());
    v.build = readIniValue(path, section, QStringLiteral("Build"), QString());
    // The file is removed as soon as it is read, valid or not; a failed removal is only logged.
    if (!QFile::remove(path))
        qCWarning(qvUpdate).noquote() << "Cannot remove the read version file" << path;

    // An error page or a damaged file has no whole-number Build.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    // One to nine digits always fit in an int; "12a" or an empty Build leaves valid false.
    if (digits.match(v.build).hasMatch()) {
        v.buildNumber = v.build.toInt();
        v.valid = true;
    }
    return v;
}

VersionAnswer fetchServerVersion(BatchDownloader &downloader, const QString &base,
                                 const BatchDownloader::StopRequested &stopRequested)
{
    const QString path = versionFilePath();
    DownloadResult result;
    downloader.fetchAll({{versionFileUrl(base), path, download_limit::VersionFile}}, downloadConnections(),
                        [&result](qsizetype, const DownloadResult &r) { result = r; },
                        stopRequested);
    VersionAnswer answer;
    const QString failed = QStringLiteral("Ошибка подключения к серверу!");
    // A failed download gives its message through failureMessage and marks whether the folder was
    // at fault, which run() turns into NotWritable.
    if (!result.ok) {
        answer.failure = failureMessage(failed, result);
        answer.folderFailed = isFolderFailure(result.failure);
    } else {
        // A file that was received but has no whole-number Build counts as a failure, with a
        // message naming the server.
        answer.version = readVersionFile(path);
        if (!answer.version.valid)
            answer.failure = failed + QStringLiteral("\r\n") +
                             QStringLiteral("Сервер %1 прислал вместо файла ProgVer.ini что-то "
                                            "без номера сборки.")
                                 .arg(base);
    }
    // The copy came into the tmp folder and is gone again: a check leaves no
    // empty folder behind (a run makes it anew for its lists).
    QDir().rmdir(tmpDir());
    return answer;
}

}  // namespace qv::update
