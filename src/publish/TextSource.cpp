#include "publish/TextSource.h"

#include "core/Categories.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace qv::publish {

namespace {

const QString RecordMark = QStringLiteral("== ");

QString where(const QString &path, qsizetype line)
{
    return QStringLiteral("«%1», строка %2").arg(QDir::toNativeSeparators(path)).arg(line + 1);
}

bool readTable(const QString &path, QList<Record> &records, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Не удалось прочитать «%1»: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);  // skips a byte order mark
    QString text = utf8(file.readAll());
    if (utf8.hasError()) {
        error = QStringLiteral("«%1» не в кодировке UTF-8.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));

    QStringList body;
    const auto closeRecord = [&] {
        if (records.isEmpty())
            return;
        while (!body.isEmpty() && body.constLast().isEmpty())
            body.removeLast();
        QString recordText;
        for (const QString &line : std::as_const(body))
            recordText += line + QStringLiteral("\r\n");
        records.last().text = recordText;
        body.clear();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(RecordMark)) {
            closeRecord();
            const QString title = line.mid(RecordMark.size()).trimmed();
            if (title.isEmpty()) {
                error = where(path, i) + QStringLiteral(": запись без названия.");
                return false;
            }
            records.append({title, QString()});
            continue;
        }
        if (records.isEmpty()) {
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#'))) {
                error = where(path, i) + QStringLiteral(": текст до первой записи «== название».");
                return false;
            }
            continue;
        }
        body.append(line.startsWith(QLatin1Char('\\')) ? line.mid(1) : line);
    }
    closeRecord();
    return true;
}

}  // namespace

bool readTextCatalogue(const QString &folder, Catalogue &out, QString &error)
{
    out.clear();
    const QDir dir(folder);
    const QStringList tables = categoryTableNames();
    // A misspelt file name would otherwise leave its table empty unnoticed.
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        if (!tables.contains(name.chopped(4))) {
            error = QStringLiteral("«%1»: нет такого раздела; разделы: %2.")
                        .arg(QDir::toNativeSeparators(dir.filePath(name)),
                             tables.join(QStringLiteral(", ")));
            return false;
        }
    }
    Catalogue read;
    for (const QString &table : tables) {
        QList<Record> records;
        if (!readTable(dir.filePath(table + QStringLiteral(".txt")), records, error))
            return false;
        read.insert(table, records);
    }
    out = read;
    return true;
}

}  // namespace qv::publish
