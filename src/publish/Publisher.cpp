#include "publish/Publisher.h"

#include "core/Base64.h"
#include "core/Categories.h"
#include "core/CodePage.h"
#include "core/Sqlite.h"
#include "core/WholeFile.h"
#include "core/catalogue/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace qv::publish {

namespace {

QString nativeName(const QString &path) { return QDir::toNativeSeparators(path); }

DbResult readFailure(const sql::Database &db, const QString &path, const QString &table)
{
    const QString detail = db.errorText();
    if (detail.startsWith(QStringLiteral("no such table")))
        return DbResult::failure(
            QStringLiteral("В базе данных «%1» нет раздела «%2»: сервер не изменён, чтобы его "
                           "список не опустел.")
                .arg(nativeName(path), table));
    return DbResult::failure(QStringLiteral("Не удалось прочитать раздел «%2» базы данных «%1» "
                                            "(код %3): сервер не изменён.")
                                 .arg(nativeName(path), table)
                                 .arg(db.errorCode()));
}

// Characters a file name on Windows cannot hold; a server may well run there.
bool isForbiddenInFileName(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c);
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, alone or before an extension.
bool isDeviceName(const QString &title)
{
    const QString stem = title.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QSet<QString> devices = [] {
        QSet<QString> set{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                          QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i) {
            set.insert(QStringLiteral("COM%1").arg(i));
            set.insert(QStringLiteral("LPT%1").arg(i));
        }
        return set;
    }();
    return devices.contains(stem);
}

bool fitsCodePage(const QString &text) { return fromAnsi(toAnsi(text)) == text; }

bool servesAsFileName(const QString &title)
{
    if (title.isEmpty() || title.startsWith(StoredTextMarker))
        return false;
    // The update run trims blanks from list lines; "." and ".." name folders.
    if (title.front() == QLatin1Char(' ') || title.back() == QLatin1Char(' ') ||
        title == QLatin1String(".") || title == QLatin1String(".."))
        return false;
    for (const QChar c : title) {
        if (isForbiddenInFileName(c))
            return false;
    }
    return !isDeviceName(title) && fitsCodePage(title);
}

// A record's text as its file holds it: Windows-1251, every line break CR LF.
QByteArray recordBytes(const QString &text, bool &lossless)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = toAnsi(crlf);
    lossless = fromAnsi(bytes) == crlf;
    return bytes;
}

// Leaves a file with the same bytes untouched; writes any other through a
// temporary name renamed into place.
bool writeIfChanged(const QString &path, const QByteArray &bytes, Report &report)
{
    QFile existing(path);
    if (existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly) &&
        existing.readAll() == bytes) {
        ++report.unchanged;
        return true;
    }
    existing.close();
    if (QString why; !writeWholeFile(path, bytes, &why)) {
        report.ok = false;
        report.error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(nativeName(path), why);
        return false;
    }
    ++report.written;
    return true;
}

// A table's list and record files, as they are to be on the server.
struct TableFiles {
    QStringList lines;               // one per record, in storage order
    QStringList names;               // record file names, each once
    QHash<QString, QByteArray> bytes;
};

TableFiles tableFiles(const QString &table, const QList<Record> &records, Report &report)
{
    TableFiles out;
    for (const Record &record : records) {
        if (record.title.trimmed().isEmpty()) {
            report.warnings.append(
                QStringLiteral("Раздел %1: запись без названия пропущена.").arg(table));
            continue;
        }
        if (titleTooLong(record.title)) {
            report.warnings.append(QStringLiteral("Раздел %1: «%2» длиннее %3 символов, программа "
                                                  "не добавит её; пропущена.")
                                       .arg(table, record.title)
                                       .arg(MaxTitleLength));
            continue;
        }
        const QString line = listLine(record.title);
        if (!fitsCodePage(record.title))
            report.warnings.append(QStringLiteral("Раздел %1: в названии «%2» есть знаки, которых "
                                                  "нет в кодировке Windows-1251; они станут «?».")
                                       .arg(table, record.title));
        bool lossless = true;
        const QByteArray bytes = recordBytes(record.text, lossless);
        if (!lossless)
            report.warnings.append(QStringLiteral("Раздел %1: в тексте «%2» есть знаки, которых "
                                                  "нет в кодировке Windows-1251; они станут «?».")
                                       .arg(table, record.title));
        out.lines.append(line);
        const auto known = out.bytes.constFind(line);
        if (known == out.bytes.constEnd()) {
            out.names.append(line);
            out.bytes.insert(line, bytes);
        } else if (*known != bytes) {
            // One file serves every listing of the title.
            report.warnings.append(QStringLiteral("Раздел %1: «%2» записано несколько раз с "
                                                  "разными текстами; на сервере текст первой.")
                                       .arg(table, record.title));
        }
    }
    return out;
}

bool publishTable(const QString &tableFolder, const TableFiles &files, Report &report)
{
    const QString base = tableFolder + QStringLiteral("/base");
    if (!QDir().mkpath(base)) {
        report.ok = false;
        report.error = QStringLiteral("Не удалось создать папку «%1».").arg(nativeName(base));
        return false;
    }
    for (const QString &name : files.names) {
        if (!writeIfChanged(base + QLatin1Char('/') + name, files.bytes.value(name), report))
            return false;
    }
    QByteArray list;
    for (const QString &line : files.lines) {
        list += toAnsi(line);
        list += "\r\n";
    }
    if (!writeIfChanged(tableFolder + QStringLiteral("/spisok.txt"), list, report))
        return false;
    // Only now that the list no longer names them.
    const QFileInfoList present =
        QDir(base).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &file : present) {
        if (files.bytes.contains(file.fileName()))
            continue;
        if (QFile::remove(file.filePath()))
            ++report.removed;
        else
            report.warnings.append(QStringLiteral("Не удалось удалить лишний файл «%1».")
                                       .arg(nativeName(file.filePath())));
    }
    return true;
}

}  // namespace

DbResult readCatalogue(const QString &path, Catalogue &out)
{
    out.clear();
    if (DbResult checked = qv::Catalogue(path).check(); !checked)
        return checked;
    sql::Database db;
    if (!db.open(path, false, true))
        return DbResult::failure(
            QStringLiteral("Не удалось открыть базу данных «%1».").arg(nativeName(path)));
    // One read transaction: the nine tables as they were at one moment.
    if (!db.exec("BEGIN"))
        return DbResult::failure(
            QStringLiteral("Не удалось прочитать базу данных «%1».").arg(nativeName(path)));
    for (const QString &table : categoryTableNames()) {
        sql::Statement st(db, QStringLiteral("SELECT Name, Ref FROM \"%1\" ORDER BY rowid").arg(table));
        if (!st.isValid())
            return readFailure(db, path, table);
        QList<Record> records;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            records.append({st.text(0).value_or(QString()), st.text(1).value_or(QString())});
        if (rc != SQLITE_DONE)
            return readFailure(db, path, table);
        out.insert(table, records);
    }
    db.exec("COMMIT");
    return {};
}

QString listLine(const QString &title)
{
    return servesAsFileName(title) ? title : encodeStoredText(title);
}

Report publishFolder(const Catalogue &catalogue, const QString &root, const Options &options)
{
    Report report;
    const QString folder = QDir(root).filePath(QStringLiteral("quirkvale_upd_new"));
    if (!QDir().mkpath(folder)) {
        report.ok = false;
        report.error = QStringLiteral("Не удалось создать папку «%1».").arg(nativeName(folder));
        return report;
    }
    for (const QString &table : categoryTableNames()) {
        const TableFiles files = tableFiles(table, catalogue.value(table), report);
        if (!publishTable(folder + QLatin1Char('/') + table, files, report))
            return report;
    }
    const QString version = QStringLiteral("[Update]\r\nMajor=%1\r\nMinor=%2\r\nBuild=%3\r\n")
                                .arg(options.major, options.minor, options.build);
    if (!writeIfChanged(folder + QStringLiteral("/ProgVer.ini"), toAnsi(version), report))
        return report;
    if (options.whatsNew) {
        bool lossless = true;
        QByteArray news = recordBytes(*options.whatsNew, lossless);
        if (!news.endsWith("\r\n"))
            news += "\r\n";
        if (!lossless)
            report.warnings.append(QStringLiteral("В тексте whatsnew.txt есть знаки, которых нет в "
                                                  "кодировке Windows-1251; они станут «?»."));
        writeIfChanged(folder + QStringLiteral("/whatsnew.txt"), news, report);
    }
    return report;
}

}  // namespace qv::publish
