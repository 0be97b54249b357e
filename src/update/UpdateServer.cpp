#include "update/UpdateServer.h"

#include "core/AppState.h"
#include "core/SiteConfig.h"
#include "core/Settings.h"
#include "update/CurlDownloader.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace qv::update {

QStringList serverList()
{
    QStringList servers{site::updateMirrorServer(), site::updateProjectServer(),
                        site::updateSecondServer()};
#ifdef QV_DEV_SERVER
    servers.append(site::devUpdateServer());
#endif
    return servers;
}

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
    return base + UpdateFolder + table + QStringLiteral("/base/") + QString::fromLatin1(encoded);
}

QString newsPageUrl()
{
    return site::projectSite() + UpdateFolder + QStringLiteral("whatsnew.txt");
}

QString downloadPageUrl()
{
    return site::projectSite() + QStringLiteral("/content/view/2/8/");
}

QString reportMailUrl(const QString &serverVersion, const QString &runningVersion)
{
    // Subject and body are kept in their Windows-1251 percent-encoded form.
    static const QString subject = QStringLiteral(
        "%5BQuirkvale%5D%20%D3%F1%F2%E0%F0%E5%E2%F8%E0%FF%20%E2%E5%F0%F1%E8%FF%20%ED%E0%20%F1%E0%E9%F2%E5");
    static const QString line1 =
        QStringLiteral("%C2%E5%F0%F1%E8%FF%20%ED%E0%20%F1%E0%E9%F2%E5%3A%20");
    static const QString line2 = QStringLiteral(
        "%0D%0A%C2%E5%F0%F1%E8%FF%20%EF%EE%EB%FC%E7%EE%E2%E0%F2%E5%EB%FF%3A%20");
    static const QString line3 = QStringLiteral(
        "%0D%0A%CF%EE%E6%E0%EB%F3%E9%F1%F2%E0%2C%20%EE%E1%ED%EE%E2%E8%F2%E5%20%E2%E5%F0%F1%E8%FE%20"
        "%EF%F0%EE%E3%F0%E0%EC%EC%FB%20%ED%E0%20%F1%E0%E9%F2%E5.");
    // The server's text is escaped so that a version file cannot add recipients
    // or other fields to the mail; digits and dots pass unchanged.
    const QString server = QString::fromLatin1(QUrl::toPercentEncoding(serverVersion));
    return QStringLiteral("mailto:") + site::reportMail() + QStringLiteral("?subject=") + subject +
           QStringLiteral("&body=") + line1 + server + line2 + runningVersion + line3;
}

int downloadConnections()
{
    const QString value = ReadOption(QStringLiteral("Connections"), QString()).trimmed();
    if (value.isEmpty())
        return DefaultConnections;
    return std::clamp<int>(iniInt16(value), 1, CurlDownloader::MaxConnections);
}

int runningRevision()
{
    const QStringList parts = app().VersionFull.split(QLatin1Char('.'));
    bool ok = false;
    const int revision = parts.size() >= 3 ? parts.at(2).toInt(&ok) : 0;
    return ok ? revision : VersionRevision;
}

QString runningVersion()
{
    return app().VersionFull.isEmpty()
               ? QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision)
               : app().VersionFull;
}

ServerVersion readVersionFile(const QString &path)
{
    const QString section = QStringLiteral("Update");
    ServerVersion v;
    v.major = ReadIniValue(path, section, QStringLiteral("Major"), QString());
    v.minor = ReadIniValue(path, section, QStringLiteral("Minor"), QString());
    v.build = ReadIniValue(path, section, QStringLiteral("Build"), QString());
    QFile::remove(path);

    // An error page or a damaged file has no whole-number Build.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (digits.match(v.build).hasMatch()) {
        v.buildNumber = v.build.toInt();
        v.valid = true;
    }
    return v;
}

}  // namespace qv::update
