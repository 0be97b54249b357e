#include "ui/screenshots/ScreenshotFiles.h"

#include "core/AppState.h"
#include "core/Downloader.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qv {

QString screenshotFolder() { return programPath(QStringLiteral("ScreenShots/")); }

QStringList listScreenshots(const QString &title)
{
    const QString prefix = screenshotStem(title);
    QStringList names;
    // QDir::Files without QDir::Hidden leaves out folders and hidden files.
    QDirIterator it(screenshotFolder(), QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(prefix, Qt::CaseInsensitive))
            names.append(it.fileName());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QString screenshotExtension(const QString &chosenPath) { return chosenPath.right(3); }

namespace {

// Why a write into folder failed, in plain words: a full disk is named by
// where it is mounted (and its device), a read-only one as such; anything
// else in the system's own words.
QString writeFailure(const QString &folder, int error, const QString &systemText)
{
    switch (writeFailureOf(error)) {
    case DownloadFailure::DiskFull: {
        const QStorageInfo disk(folder);
        QString name = QStringLiteral("«%1»").arg(QDir::toNativeSeparators(disk.rootPath()));
        if (!disk.device().isEmpty())
            name += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(disk.device()));
        return QStringLiteral("на диске %1 нет места.").arg(name);
    }
    case DownloadFailure::ReadOnly:
        return QStringLiteral("папка %1 только для чтения или нет прав на запись.")
            .arg(QDir::toNativeSeparators(folder));
    default:
        return error ? QString::fromLocal8Bit(std::strerror(error)) : systemText;
    }
}

}  // namespace

bool copyScreenshot(const QString &source, const QString &target, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Не удалось прочитать файл ") + source + QStringLiteral(": ") +
                    in.errorString());
    const QFileInfo info(target);
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("Под именем ") + target + QStringLiteral(" уже есть папка."));
    const QString folder = info.absolutePath();
    // Unbuffered, so that the system's reason is known at the write that
    // failed: Qt's own text for a full disk says nothing.
    QSaveFile out(target);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("Не удалось создать файл ") + target + QStringLiteral(": ") +
                    writeFailure(folder, errno, out.errorString()));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return fail(QStringLiteral("Не удалось прочитать файл ") + source +
                        QStringLiteral(": ") + in.errorString());
        }
        if (n == 0)
            break;
        errno = 0;
        if (out.write(buffer, n) != n) {
            const int written = errno;
            out.cancelWriting();
            return fail(QStringLiteral("Не удалось записать файл ") + target + QStringLiteral(": ") +
                        writeFailure(folder, written, out.errorString()));
        }
    }
    errno = 0;
    if (!out.commit())
        return fail(QStringLiteral("Не удалось записать файл ") + target + QStringLiteral(": ") +
                    writeFailure(folder, errno, out.errorString()));
    return true;
}

}  // namespace qv
