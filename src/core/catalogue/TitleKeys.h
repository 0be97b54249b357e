#pragma once

// The two keys the program keeps beside each title: NameKey, the folded
// title that look-ups compare (TitleKey.h), and SortKey, its place in the
// main list's order (TitleOrder.h). Other SQLite clients write titles
// without them; the SQL here finds those titles all the same and fills
// their keys again.

#include "core/catalogue/DbResult.h"

#include <QStringList>

namespace qv {
class TitleOrder;
}

namespace qv::sql {
class Database;
class Statement;
}  // namespace qv::sql

namespace qv::catalogue {

// A table name as an SQL identifier; only the nine names come here.
QString quotedName(const QString &table);

// The names of what titleKeyDdl makes for table.
QStringList titleKeyObjects(const QString &table);
// For each of NameKey and SortKey an index (the look-ups use the first; the
// second holds the titles too, so the list is read in order from it alone),
// and a trigger that clears the key when another program changes a title
// without it, so that a stale key is never trusted.
QString titleKeyDdl(const QString &table);

// "FROM table WHERE ..." the rows whose SortKey is no key of the order bound
// by bindTagRange: empty (another program's inserts and renames), or made
// under another locale. An index search.
QString looseSortKeys(const QString &table);
void bindTagRange(sql::Statement &st, const TitleOrder &order);

// Fills the keys another program left empty, and makes sort keys of another
// locale anew; the caller holds the write lock.
DbResult refillTitleKeys(sql::Database &db, const QString &path, const QString &table,
                         bool nameKeys = true, bool sortKeys = true);

// The first record in storage order whose title has the key bound as ?1,
// its columns. Rows whose key another program left empty are compared by
// their title, so they are found before their keys are filled again.
QString findByKeySql(const QString &table, const QString &columns);

// Blanks (spaces only) around a title do not count when its existence is
// tested.
QString trimSpaces(const QString &title);

}  // namespace qv::catalogue
