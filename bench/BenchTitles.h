#pragma once

#include "core/RecordDatabase.h"

#include <QRandomGenerator>
#include <QStringList>

namespace qv::bench {

// count titles of twelve random letters and a number, Cyrillic and Latin in
// turn, inserted into table of the current database; the titles in order.
inline QStringList fillMixedTitles(const QString &table, int count)
{
    QRandomGenerator rng(670);  // the same catalogue every run
    const QString cyr = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщэюяАБВГДЕЖЗИКЛМНОПРСТУФХЭЮЯ");
    const QString lat = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QStringList titles;
    RecordBatch batch;
    batch.open();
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

}  // namespace qv::bench
