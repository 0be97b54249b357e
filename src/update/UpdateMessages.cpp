/*
 * Builds the text shown for a failed download. A folder failure gets its own first line and names
 * the program folder with its cause. Any other failure keeps the caller's first line and adds
 * downloadFailureText's cause when there is one.
 */
#include "update/UpdateMessages.h"

#include "core/AppState.h"

#include <QDir>

namespace qv::update {

namespace {

QString folderFailureText(const DownloadResult &result)
{
    const QString folder =
        QStringLiteral("Папка «%1»: ").arg(QDir::toNativeSeparators(app().programDir));
    switch (result.failure) {
    case DownloadFailure::DiskFull:
        return folder + QStringLiteral("на диске нет места.");
    case DownloadFailure::ReadOnly:
        return folder + QStringLiteral("она только для чтения или нет прав на запись.");
    default:
        return folder + result.error + QLatin1Char('.');
    }
}

}  // namespace

QString failureMessage(const QString &firstLine, const DownloadResult &result)
{
    if (isFolderFailure(result.failure))
        return folderFailureFirstLine() + QStringLiteral("\r\n") + folderFailureText(result);
    const QString cause = downloadFailureText(result);
    // With no cause text the message is firstLine alone, with no trailing line break.
    return cause.isEmpty() ? firstLine : firstLine + QStringLiteral("\r\n") + cause;
}

}  // namespace qv::update
