#include "ui/screenshots/ScreenshotFiles.h"

#include "core/AppState.h"
#include "core/WholeFile.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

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
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Не удалось создать файл ") + target + QStringLiteral(": ") +
                    out.errorString());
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
        if (out.write(buffer, n) != n)
            break;  // commit below reports the write error
    }
    if (QString why; !commitWhole(out, &why))
        return fail(QStringLiteral("Не удалось записать файл ") + target + QStringLiteral(": ") + why);
    return true;
}

}  // namespace qv
