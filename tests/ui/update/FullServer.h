#pragma once

// The server most update window tests run against, and the texts they expect.

#include "UpdateFixture.h"

namespace qv::test {

inline const QString Ask11 = QStringLiteral("Новых записей 11, обновить?");
inline const QString Added = QStringLiteral("Записи успешно добавлены!");
inline const QString News = QStringLiteral("Читать что нового? (будет выполнен переход на сайт)");

inline QString marked(const char *title) { return encodeStoredText(QString::fromUtf8(title)); }

// The catalogue before the run and the server's lists: titles present in
// another letter case or with blanks, marked titles, a duplicate, empty lists.
inline void fullServer(UpdateFixture &f)
{
    QVERIFY(f.dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Excel 97"), QStringLiteral("x")));
    QVERIFY(f.dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Блокнот"), QStringLiteral("x")));
    QVERIFY(f.dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Doom"), QStringLiteral("x")));
    QVERIFY(f.dir.catalogue.insertRecord(QStringLiteral("OS"), QStringLiteral("Windows 7"), QStringLiteral("x")));
    f.list(QStringLiteral("Games"), {QStringLiteral("DOOM"), QStringLiteral("  Quake III  "),
                                     marked("Герои меча и магии"), QStringLiteral("Duke Nukem"),
                                     QStringLiteral("Duke Nukem")});
    f.list(QStringLiteral("MobilePhones"), {QStringLiteral("Nokia 3310")});
    f.list(QStringLiteral("OS"), {QStringLiteral("windows 7"), QString(), QStringLiteral("Ubuntu")});
    f.list(QStringLiteral("Programs"), {QStringLiteral("excel 97 "), QStringLiteral("БЛОКНОТ"),
                                        QStringLiteral("Калькулятор"), marked("Word 97"),
                                        QStringLiteral("Архиватор")});
    f.list(QStringLiteral("WebSites"), {QStringLiteral("Google")});
    f.list(QStringLiteral("Movie"), {QStringLiteral("Матрица")});
    f.emptyLists({QStringLiteral("Games"), QStringLiteral("MobilePhones"), QStringLiteral("OS"),
                  QStringLiteral("Programs"), QStringLiteral("WebSites"), QStringLiteral("Movie")});
}

}  // namespace qv::test
