#pragma once

#include "core/Downloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace qv::test {

// Records every request; on success writes body to the target (making its
// folder) as a real download would, on failure leaves the target alone.
class RecordingDownloader final : public Downloader {
public:
    QStringList urls;
    QStringList paths;
    bool succeed = true;
    QByteArray body = QByteArrayLiteral("OK");

    DownloadResult downloadFile(const QString &url, const QString &filePath, qint64) override
    {
        urls.append(url);
        paths.append(filePath);
        if (!succeed)
            return {false, 0, QStringLiteral("connection refused"), DownloadFailure::ConnectionRefused, url, 0};
        QDir().mkpath(QFileInfo(filePath).path());
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {false, 0, file.errorString(), DownloadFailure::WriteFailed, url, 0};
        file.write(body);
        return {true, 200, QString(), DownloadFailure::None, url, 0};
    }
};

}  // namespace qv::test
