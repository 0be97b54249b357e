#pragma once

#include "core/Downloader.h"

#include <QString>
#include <QStringList>

namespace qv::update {

// The folder below a server's root that holds the update files.
inline const QString UpdateFolder = QStringLiteral("/quirkvale_upd_new/");

// Request addresses, built by plain concatenation onto a base that ends with
// "/", so each path begins with a doubled slash as the servers expect.
QString versionFileUrl(const QString &base);
QString listUrl(const QString &base, const QString &table);
// The title line goes into the path percent-encoded (UTF-8).
QString recordUrl(const QString &base, const QString &table, const QString &titleLine);

// The news page offered after a run from serverUrl: the project site's, or
// for a folder chosen as the server (the starter catalogue) the folder's own
// copy, so that nothing reaches for a site after a run that needed none.
QString newsPageUrl(const QString &serverUrl = QString());
QString downloadPageUrl();

// How many downloads an update run keeps going at once: Connections of
// Options.ini, 6 when it is not set, held to 1 to 16.
int downloadConnections();
constexpr int DefaultConnections = 6;

// The running program's revision (third part of versionFull) and version text.
int runningRevision();
QString runningVersion();

// What a downloaded ProgVer.ini says.
struct ServerVersion {
    QString major;
    QString minor;
    QString build;
    int buildNumber = 0;
    bool valid = false;  // Build is a whole number
    QString text() const { return major + QLatin1Char('.') + minor + QLatin1Char('.') + build; }
};

// Reads [Update] of the version file, then deletes the file.
ServerVersion readVersionFile(const QString &path);

// The server's version file, fetched and read (and not kept).
struct VersionAnswer {
    ServerVersion version;
    // Empty when version holds a whole-number build; otherwise the message
    // that tells the user why there is none.
    QString failure;
    bool folderFailed = false;  // the data folder, not the server, failed
};

// Fetches ProgVer.ini from the server at base through the batch downloader,
// so that the calling thread's event loop runs while it comes. A stop ends
// the wait; the answer is then a failure.
VersionAnswer fetchServerVersion(BatchDownloader &downloader, const QString &base,
                                 const BatchDownloader::StopRequested &stopRequested);

}  // namespace qv::update
