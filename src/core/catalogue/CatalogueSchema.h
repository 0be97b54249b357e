#pragma once

// The catalogue file's schema: made new, checked to be ours, brought from an
// earlier version to this one, and mended where other programs broke it.

#include "core/catalogue/DbResult.h"

namespace qv::sql {
class Database;
}

namespace qv::catalogue {

// Kept in user_version. 1: titles indexed through a collation of the
// program's own, which locked every other SQLite client out of the file.
// 2: a folded title key (NameKey) in a plain index. 3: the titles' sort keys
// (SortKey) in an index that holds the titles too, so the main list is read
// in its order, and a full-text index of every record (RecordSearch.h); later
// files of 3 may carry a version of each table's list, renewed by triggers,
// for a copy of the list kept outside the file. 4: no such versions.
constexpr int SchemaVersion = 4;

// A new file at path with the nine empty tables; an existing file (but one
// of no bytes) is never overwritten.
DbResult createFile(const QString &path);
// Reads (never writes) the file: fails when it is not a database or holds
// none of the nine tables.
DbResult checkFile(const QString &path);
// Inside the caller's write transaction on db: the file brought to
// SchemaVersion and mended, every record kept as it was; a newer program's
// file only gets the title keys other programs left empty.
DbResult upgradeSchema(sql::Database &db, const QString &path);

// Whether table has column; a failed query is a failure, not a "no".
DbResult hasColumn(sql::Database &db, const QString &path, const QString &table,
                   const QString &column, bool &has);

}  // namespace qv::catalogue
