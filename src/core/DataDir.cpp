#include "core/DataDir.h"

#include "core/AppState.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

QString chooseProgramDir(const QString &explicitDir, const QString &executableDir,
                         const QString &userDataDir)
{
    if (!explicitDir.isEmpty())
        return QDir::cleanPath(QDir(explicitDir).absolutePath());
    const QDir exe(executableDir);
    const bool holdsData = exe.exists(QStringLiteral("Quirkvale.dat")) ||
                           exe.exists(QStringLiteral("Options.ini"));
    // An installed copy lives in a folder its users cannot write: their data
    // go to their own data location, never beside the executable.
    if (!executableDir.isEmpty() && holdsData && QFileInfo(executableDir).isWritable())
        return QDir::cleanPath(exe.absolutePath());
    return QDir::cleanPath(QDir(userDataDir).absolutePath());
}

QString languageFilePath()
{
    const QString own = programPath(QStringLiteral("Language.ini"));
    if (QFileInfo::exists(own) || app().sharedDataDir.isEmpty())
        return own;
    const QString shared = QDir(app().sharedDataDir).filePath(QStringLiteral("Language.ini"));
    return QFileInfo::exists(shared) ? shared : own;
}

}  // namespace qv
