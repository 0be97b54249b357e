#include "update/ServerChoice.h"

#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/Settings.h"
#include "core/SiteConfig.h"
#include "update/UpdateServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qv::update {

namespace {

const QString ServersKey = QStringLiteral("Servers");
const QChar Separator = QLatin1Char('|');
// Room for many addresses; a single one is held to MaxAddressChars.
constexpr int ServersChars = 16000;
constexpr qsizetype MaxAddressChars = 1000;

CheckedAddress refused(const QString &why) { return {QString(), why}; }

}  // namespace

QStringList serverList()
{
    QStringList servers{site::updateMirrorServer(), site::updateProjectServer(),
                        site::updateSecondServer()};
    if (const QString starter = starterCatalogueUrl(); !starter.isEmpty())
        servers.append(starter);
#ifdef QV_DEV_SERVER
    servers.append(site::devUpdateServer());
#endif
    return servers;
}

QString starterCatalogueUrlIn(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo version(QDir(folder).filePath(UpdateFolder.mid(1) + QStringLiteral("ProgVer.ini")));
        if (!version.isFile())
            continue;
        // The build's copy is a link into the source tree: the address shown is where it lies.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return QUrl::fromLocalFile(canonical + QLatin1Char('/')).toString();
    }
    return QString();
}

QString starterCatalogueUrl()
{
    QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/updates")};
    if (!app().sharedDataDir.isEmpty())
        folders.append(app().sharedDataDir + QStringLiteral("/updates"));
    return starterCatalogueUrlIn(folders);
}

QString preselectedServer(const Catalogue &catalogue)
{
    const QString starter = starterCatalogueUrl();
    bool holds = true;
    // A catalogue that cannot be asked is taken to hold records.
    if (!starter.isEmpty() && catalogue.holdsRecords(holds) && !holds)
        return starter;
    return site::updateProjectServer();
}

QStringList userServers()
{
    const QString value = readProfileString(programPath(QStringLiteral("Options.ini")),
                                            QStringLiteral("Main"), ServersKey, QString(), ServersChars);
    const QStringList builtIn = serverList();
    QStringList servers;
    for (const QString &kept : value.split(Separator, Qt::SkipEmptyParts)) {
        const CheckedAddress checked = checkServerAddress(kept);
        if (checked.error.isEmpty() && !servers.contains(checked.address) &&
            !builtIn.contains(checked.address))
            servers.append(checked.address);
    }
    return servers;
}

void addUserServer(const QString &address)
{
    QStringList servers = userServers();
    if (servers.contains(address) || serverList().contains(address))
        return;
    servers.append(address);
    // Kept percent-encoded: Options.ini is in a code page that cannot hold
    // every character of a path.
    QStringList encoded;
    for (const QString &server : std::as_const(servers))
        encoded.append(QString::fromLatin1(QUrl(server).toEncoded()));
    writeOptionOrWarn(ServersKey, encoded.join(Separator));
}

CheckedAddress checkServerAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return refused(QStringLiteral("Адрес сервера не указан."));
    if (text.size() > MaxAddressChars)
        return refused(QStringLiteral("Адрес сервера длиннее %1 символов.").arg(MaxAddressChars));
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == Separator)
            return refused(QStringLiteral("В адресе сервера не может быть знака «|» и управляющих символов."));
    }
    QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("file"))
        return refused(QStringLiteral("Адрес сервера должен начинаться с http://, https:// или file://."));
    if (!url.isValid())
        return refused(QStringLiteral("Адрес сервера не читается: %1").arg(url.errorString()));
    // The update files' paths are added to the address as they are.
    if (url.hasQuery() || url.hasFragment())
        return refused(QStringLiteral("В адресе сервера не может быть «?» и «#»."));
    if (scheme == QLatin1String("file")) {
        const QString host = url.host();
        if ((!host.isEmpty() && host != QLatin1String("localhost")) || !url.path().startsWith(QLatin1Char('/')))
            return refused(QStringLiteral("Адрес папки пишется полным путём: file:///путь/к/папке/"));
        url.setHost(QString());
    } else if (url.host().isEmpty()) {
        return refused(QStringLiteral("В адресе сервера нет имени сервера."));
    }
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    url.setScheme(scheme);
    return {url.toString(), QString()};
}

}  // namespace qv::update
