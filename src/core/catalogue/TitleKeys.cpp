/*
 * Builds the SQL that keeps each category table's NameKey and SortKey beside its titles: the
 * indexes and triggers, the filter for rows whose sort key is loose, the refill updates and the
 * look-up by key. The triggers only set a key to NULL; refillTitleKeys later recomputes the NULL
 * keys through qv_title_key and qv_sort_key, so those SQL functions must be registered on the
 * connection. Statements built with looseSortKeys take ?1 and ?2, which bindTagRange fills before
 * any step.
 */
#include "core/catalogue/TitleKeys.h"

#include "core/Sqlite.h"
#include "core/TitleOrder.h"
#include "core/catalogue/CatalogueErrors.h"

#include <utility>

namespace qv::catalogue {

QString quotedName(const QString &table) { return QLatin1Char('"') + table + QLatin1Char('"'); }

QStringList titleKeyObjects(const QString &table)
{
    return {table + QStringLiteral("_NameKey"), table + QStringLiteral("_SortKey"),
            table + QStringLiteral("_NameKeyStale"), table + QStringLiteral("_SortKeyStale")};
}

QString titleKeyDdl(const QString &table)
{
    const QStringList names = titleKeyObjects(table);
    QString ddl = QStringLiteral("CREATE INDEX IF NOT EXISTS %2 ON %1 (NameKey);"
                                 "CREATE INDEX IF NOT EXISTS %3 ON %1 (SortKey, Name);")
                      .arg(quotedName(table), quotedName(names[0]), quotedName(names[1]));
    // The trigger fires only when Name changed and the key column did not. A write that sets the
    // key together with the title leaves NEW.key unlike OLD.key, so it is untouched. A rename of
    // "Apple" to "Pear" that sets Name alone has its key set to NULL.
    for (const auto &[key, trigger] : {std::pair{QStringLiteral("NameKey"), names[2]},
                                       std::pair{QStringLiteral("SortKey"), names[3]}})
        ddl += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %3 AFTER UPDATE OF Name ON %1 "
                              "WHEN NEW.Name IS NOT OLD.Name AND NEW.%2 IS OLD.%2 "
                              "BEGIN UPDATE %1 SET %2 = NULL WHERE rowid = NEW.rowid; END;")
                   .arg(quotedName(table), key, quotedName(trigger));
    return ddl;
}

QString looseSortKeys(const QString &table)
{
    // A key of the current order lies in [?1, ?2). The explicit IS NULL test is needed because a
    // comparison with NULL is never true.
    return QStringLiteral("FROM %1 WHERE Name IS NOT NULL AND "
                          "(SortKey IS NULL OR SortKey < ?1 OR SortKey >= ?2)")
        .arg(quotedName(table));
}

void bindTagRange(sql::Statement &st, const TitleOrder &order)
{
    // A key made under this order starts with its tag, so every such key falls between tag() and
    // tagEnd().
    st.bind(1, order.tag());
    st.bind(2, order.tagEnd());
}

DbResult refillTitleKeys(sql::Database &db, const QString &path, const QString &table,
                         bool nameKeys, bool sortKeys)
{
    if (nameKeys) {
        // Only titled rows whose key is empty are rewritten; rows without a title keep a NULL key.
        sql::Statement st(db, QStringLiteral("UPDATE %1 SET NameKey = qv_title_key(Name) "
                                             "WHERE NameKey IS NULL AND Name IS NOT NULL")
                                  .arg(quotedName(table)));
        if (!st.isValid() || st.step() != SQLITE_DONE)
            return failure(db, path, table);
    }
    if (sortKeys) {
        // The rowid subquery reuses the looseSortKeys filter, so exactly the rows the listing
        // treats as loose get new keys.
        sql::Statement st(db, QStringLiteral("UPDATE %1 SET SortKey = qv_sort_key(Name) "
                                             "WHERE rowid IN (SELECT rowid %2)")
                                  .arg(quotedName(table), looseSortKeys(table)));
        // Binding needs a prepared statement; an invalid one falls through to the failure below.
        if (st.isValid())
            bindTagRange(st, *TitleOrder::current());
        if (!st.isValid() || st.step() != SQLITE_DONE)
            return failure(db, path, table);
    }
    return {};
}

QString findByKeySql(const QString &table, const QString &columns)
{
    // The first branch seeks the NameKey index. The second computes the key on the fly for titled
    // rows whose key is NULL. ORDER BY 1 applies to the whole union and sorts by the first listed
    // column, and LIMIT 1 keeps one row.
    return QStringLiteral("SELECT %2 FROM %1 WHERE NameKey = ?1 UNION ALL "
                          "SELECT %2 FROM %1 WHERE NameKey IS NULL AND Name IS NOT NULL "
                          "AND qv_title_key(Name) = ?1 ORDER BY 1 LIMIT 1")
        .arg(quotedName(table), columns);
}

QString trimSpaces(const QString &title)
{
    qsizetype b = 0, e = title.size();
    // Only U+0020 is stripped, not tabs or other blanks: "  Apple " gives "Apple", and a title of
    // spaces alone gives "".
    while (b < e && title.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && title.at(e - 1) == QLatin1Char(' '))
        --e;
    return title.mid(b, e - b);
}

}  // namespace qv::catalogue
