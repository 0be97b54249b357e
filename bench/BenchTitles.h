#pragma once

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/RecordBatch.h"

#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

namespace qv::bench {

// count titles of twelve random letters and a number, Cyrillic and Latin in
// turn, inserted into table of catalogue; the titles in order.
inline QStringList fillMixedTitles(const Catalogue &catalogue, const QString &table, int count)
{
    QRandomGenerator rng(670);  // the same catalogue every run
    const QString cyr = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщэюяАБВГДЕЖЗИКЛМНОПРСТУФХЭЮЯ");
    const QString lat = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QStringList titles;
    RecordBatch batch;
    batch.open(catalogue);
    for (int i = 0; i < count; ++i) {
        const QString &alphabet = (i % 2) ? cyr : lat;
        QString t;
        for (int k = 0; k < 12; ++k)
            t += alphabet.at(rng.bounded(alphabet.size()));
        t += QString::number(i);
        titles.append(t);
        batch.insert(table, t, QStringLiteral("Текст записи ") + t);
    }
    batch.commit();
    return titles;
}

// The least any listing can cost: a bare SELECT of the titles of table from
// the file at path, no order asked for, each read into a QString.
inline QStringList bareSelectNames(const QString &path, const QString &table)
{
    QStringList names;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, (QStringLiteral("SELECT Name FROM ") + table).toUtf8().constData(), -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.append(QString(static_cast<const QChar *>(sqlite3_column_text16(st, 0)),
                             sqlite3_column_bytes16(st, 0) / 2));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

}  // namespace qv::bench
