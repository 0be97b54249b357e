#include "core/Categories.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace qv {

const QList<Category> &categories()
{
    static const QList<Category> all = {
        {QStringLiteral("Games"), QStringLiteral("Игры"), QStringLiteral("Игры"), QStringLiteral("mnuGames")},
        {QStringLiteral("MobileGames"), QStringLiteral("Мобильные игры"), QStringLiteral("Мобильные игры"), QStringLiteral("mnuMobileGames")},
        {QStringLiteral("MobilePhones"), QStringLiteral("Мобильные телефоны"), QStringLiteral("Мобильные телефоны"), QStringLiteral("mnuMobilePhones")},
        {QStringLiteral("OS"), QStringLiteral("Операционные системы"), QStringLiteral("Операционные системы"), QStringLiteral("mnuOS")},
        {QStringLiteral("Programs"), QStringLiteral("Программы"), QStringLiteral("Программы"), QStringLiteral("mnuSoft")},
        {QStringLiteral("Tech"), QStringLiteral("Бытовая техника"), QStringLiteral("Бытовая Техника"), QStringLiteral("mnuTech")},
        {QStringLiteral("WebSites"), QStringLiteral("Веб-сайты"), QStringLiteral("Веб-Сайты"), QStringLiteral("mnuWebSites")},
        {QStringLiteral("Movie"), QStringLiteral("Фильмы"), QStringLiteral("Фильмы"), QStringLiteral("mnuMovie")},
        {QStringLiteral("Other"), QStringLiteral("Разное"), QStringLiteral("Разное"), QStringLiteral("mnuOther")},
    };
    return all;
}

QStringList categoryTableNames()
{
    QStringList names;
    for (const Category &c : categories())
        names.append(c.table);
    return names;
}

const Category *categoryByTable(const QString &table)
{
    for (const Category &c : categories())
        if (c.table == table)
            return &c;
    return nullptr;
}

const Category *categoryByDisplay(const QString &display)
{
    for (const Category &c : categories())
        if (c.display == display)
            return &c;
    return nullptr;
}

QStringList sortedDisplayNames()
{
    QStringList names;
    for (const Category &c : categories())
        names.append(c.display);
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

}  // namespace qv
