#include "update/UpdateFiles.h"

#include "core/AppState.h"
#include "core/Base64.h"
#include "core/CodePage.h"
#include "core/Logging.h"
#include "core/WholeFile.h"
#include "core/catalogue/RecordLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::update {

namespace {
QString &tmpFolderName()
{
    static QString name = QStringLiteral("tmp");
    return name;
}
}  // namespace

QString tmpDir() { return programPath(tmpFolderName() + QLatin1Char('/')); }
void setTmpFolderName(const QString &name) { tmpFolderName() = name; }
QString tableTmpDir(const QString &table) { return tmpDir() + table + QLatin1Char('/'); }
QString listPath(const QString &table) { return tableTmpDir(table) + QStringLiteral("spisok.txt"); }
QString newListPath(const QString &table) { return tableTmpDir(table) + QStringLiteral("new.txt"); }
QString baseDir(const QString &table) { return tableTmpDir(table) + QStringLiteral("base/"); }
// In tmp, not beside the catalogue: a program killed while fetching it
// leaves its part file where the next run clears it.
QString versionFilePath() { return tmpDir() + QStringLiteral("ProgVer.ini"); }

QString recordPath(const QString &table, const QString &titleLine)
{
    return isSafeTitleLine(titleLine) ? baseDir(table) + titleLine : QString();
}

QString recordPathIn(const QString &tableBaseDir, const QString &titleLine)
{
    return isSafeTitleLine(titleLine) ? tableBaseDir + titleLine : QString();
}

QString trimBlanks(const QString &line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && line.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && line.at(to - 1) == QLatin1Char(' '))
        --to;
    return line.mid(from, to - from);
}

bool isSafeTitleLine(const QString &titleLine)
{
    if (titleLine.isEmpty() || titleLine == QLatin1String(".") || titleLine == QLatin1String(".."))
        return false;
    for (const QChar c : titleLine) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
    }
    return true;
}

std::optional<QStringList> readTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = fromAnsi(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The break after the last line does not open another one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

NewTitleCheck checkNewTitles(const Catalogue &catalogue, const QString &table)
{
    NewTitleCheck check;
    const std::optional<QStringList> lines = readTextLines(listPath(table));
    if (!lines)
        return check;
    QSaveFile out(newListPath(table));
    if (!out.open(QIODevice::WriteOnly))
        return check;
    // One opening for the whole list: with a hundred thousand titles an
    // opening per title would freeze the window for many seconds.
    RecordLookup lookup;
    if (const DbResult opened = lookup.open(catalogue); !opened) {
        check.databaseError = opened.error;
        return check;
    }
    int count = 0;
    QByteArray bytes;
    for (const QString &line : *lines) {
        const QString trimmed = trimBlanks(line);
        if (trimmed.isEmpty())
            continue;
        bool exists = false;
        if (const DbResult asked = lookup.exists(table, decodeStoredText(trimmed), exists); !asked) {
            check.databaseError = asked.error;
            return check;  // new.txt is not written
        }
        if (exists)
            continue;
        bytes += toAnsi(line);
        bytes += "\r\n";
        ++count;
    }
    out.write(bytes);
    if (!commitWhole(out))
        return check;
    check.count = count;
    return check;
}

QStringList newTitleLines(const QString &table)
{
    QStringList titles;
    const std::optional<QStringList> lines = readTextLines(newListPath(table));
    if (!lines)
        return titles;
    for (const QString &line : *lines) {
        const QString trimmed = trimBlanks(line);
        if (!trimmed.isEmpty())
            titles.append(trimmed);
    }
    return titles;
}

std::optional<QString> readRecordFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromAnsi(file.readAll());
}

void removeStrayPartFiles()
{
    QDir folder(programPath(QString()));
    const QStringList names = folder.entryList(
        {QStringLiteral("ProgVer.ini.*.part"), QStringLiteral("UploadEgg.tmp.*.part")}, QDir::Files);
    for (const QString &name : names) {
        if (!folder.remove(name))
            qCWarning(qvUpdate) << "cannot remove the left-over download" << folder.filePath(name);
    }
}

bool pathExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

namespace {

int removeTree(const QString &path)
{
    QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::NoSort);
    QStringList subfolders;
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            subfolders.append(entry.fileName());
            continue;
        }
        QFile file(entry.filePath());
        // A read-only file is made writable first, as a file without
        // attributes would be.
        if (!entry.isSymLink() && !entry.isWritable() &&
            !file.setPermissions(file.permissions() | QFileDevice::WriteOwner))
            return int(file.error());
        if (!file.remove())
            return int(file.error()) ? int(file.error()) : 1;
    }
    for (const QString &name : subfolders) {
        const int result = removeTree(path + QLatin1Char('/') + name);
        if (result != 0)
            return result;
    }
    return QDir().rmdir(path) ? 0 : 1;
}

}  // namespace

int removeFolderTree(const QString &folder)
{
    QString path = trimBlanks(folder.isEmpty() ? tmpDir() : folder);
    if (path.isEmpty())
        return -1;
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (!path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\')))
        return -1;
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return -1;
    return removeTree(path);
}

}  // namespace qv::update
