#pragma once

#include "core/Downloader.h"

#include <QString>

namespace qv::update {

// The message of a download that failed: firstLine ("Ошибка подключения к
// серверу!" and the like), then on a line of its own what happened and
// where. A failure of the data folder is told as the folder's, whatever
// firstLine would say of the server.
QString failureMessage(const QString &firstLine, const DownloadResult &result);

// The first line of a failure of the data folder.
inline QString folderFailureFirstLine() { return QStringLiteral("Ошибка записи в папку данных!"); }

}  // namespace qv::update
