#pragma once

#include "core/Downloader.h"

#include <QString>

namespace qv::update {

// Whether a server address names a folder (file://) rather than a web server.
bool isFolderAddress(const QString &address);

// The update files of a folder the user chose as the server (a file://
// address, such as the starter catalogue that comes with the program): each
// job's file is copied from the folder, whole or not at all, within the job's
// limit, in job order. libcurl never sees these addresses, so a web server's
// redirect can still lead only to http and https. Between two files the
// calling thread's events are processed, so that a stop is heard.
class LocalFolderDownloader final : public BatchDownloader {
public:
    void fetchAll(const QList<DownloadJob> &jobs, int connections, const Finished &finished,
                  const StopRequested &stopRequested) override;

    static DownloadResult copyFile(const QString &url, const QString &target, qint64 maxBytes);
};

// The downloader for a server: a folder's own for a file:// address, network
// for any other.
BatchDownloader &downloaderFor(const QString &serverUrl, BatchDownloader &network);

}  // namespace qv::update
