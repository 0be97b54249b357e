#pragma once

#include "core/Downloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <functional>

namespace qv::test {

// Records every request; on success writes body to the target (making its
// folder) as a real download would, on failure leaves the target alone. While held, a transfer
// waits with the event loop running, as a slow server makes it, until it is
// released or stopped.
class RecordingDownloader final : public BatchDownloader {
public:
    QStringList urls;
    QStringList paths;
    bool succeed = true;
    QByteArray body = QByteArrayLiteral("OK");
    bool held = false;
    bool stopped = false;  // a stop ended a held transfer
    // Runs once a held transfer has begun to wait.
    std::function<void()> whileHeld;

    void fetchAll(const QList<DownloadJob> &jobs, int, const Finished &finished,
                  const StopRequested &stopRequested) override
    {
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            urls.append(jobs.at(i).url);
            paths.append(jobs.at(i).path);
            if (held && !wait(stopRequested)) {
                stopped = true;
                return;
            }
            const DownloadResult result = write(jobs.at(i).url, jobs.at(i).path);
            if (finished)
                finished(i, result);
        }
    }

private:
    bool wait(const StopRequested &stopRequested)
    {
        if (whileHeld)
            whileHeld();
        // A stop counts even when it came together with the release.
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (stopRequested && stopRequested())
                return false;
            if (!held)
                return true;
            QThread::msleep(1);
        }
    }

    DownloadResult write(const QString &url, const QString &filePath) const
    {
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
