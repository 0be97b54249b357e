#pragma once

#include "core/Downloader.h"

#include <QFile>
#include <QStringList>

namespace qv::test {

// Records every request; on success writes body to the target as a real
// download would, on failure leaves the target alone.
class RecordingDownloader final : public Downloader {
public:
    QStringList urls;
    QStringList paths;
    bool succeed = true;
    QByteArray body = QByteArrayLiteral("OK");

    DownloadResult downloadFile(const QString &url, const QString &filePath) override
    {
        urls.append(url);
        paths.append(filePath);
        if (!succeed)
            return {false, 0, QStringLiteral("connection refused")};
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {false, 0, file.errorString()};
        file.write(body);
        return {true, 200, QString()};
    }
};

}  // namespace qv::test
