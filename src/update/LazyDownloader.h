#pragma once

#include "update/NetworkModule.h"

#include <QString>

#include <memory>

namespace qv {

// The program's downloader: loads the network module at its first download
// and passes every call on to it. Without a usable module every download fails
// with a message that names the module and why it could not be used.
class LazyDownloader final : public Downloads {
public:
    LazyDownloader();
    ~LazyDownloader() override;
    LazyDownloader(const LazyDownloader &) = delete;
    LazyDownloader &operator=(const LazyDownloader &) = delete;

    DownloadResult downloadFile(const QString &url, const QString &filePath,
                                qint64 maxBytes) override;
    void fetchAll(const QList<DownloadJob> &jobs, int connections, const Finished &finished,
                  const StopRequested &stopRequested) override;

private:
    // The module's downloader, loaded at the first call; null when it could
    // not be, with m_error saying why.
    Downloads *network();
    DownloadResult failure(const QString &url) const;

    std::unique_ptr<Downloads> m_network;
    bool m_tried = false;
    QString m_error;
};

}  // namespace qv
