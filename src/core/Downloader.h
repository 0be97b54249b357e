#pragma once

#include <QString>

namespace qv {

// Outcome of one download: the file is in place only when ok.
struct DownloadResult {
    bool ok = false;
    int httpStatus = 0;  // 0 when no HTTP answer arrived
    QString error;       // what went wrong, for a message
    explicit operator bool() const { return ok; }
};

// One HTTP GET written to a file (the program's only way of fetching anything).
class Downloader {
public:
    virtual ~Downloader() = default;
    virtual DownloadResult DownloadFile(const QString &url, const QString &filePath) = 0;
};

}  // namespace qv
