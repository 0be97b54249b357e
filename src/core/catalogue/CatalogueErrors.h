#pragma once

// The catalogue's failures as the windows show them: in Russian, naming the
// file. SQLite's own texts are English and never reach the user.

#include "core/catalogue/DbResult.h"

namespace qv::sql {
class Database;
}

namespace qv::catalogue {

QString nativeFileName(const QString &path);

// What the last failed call on db means, for the file at path and, where a
// table is concerned, that table.
DbResult failure(const sql::Database &db, const QString &path, const QString &table = QString());

// Table names are spliced into SQL as identifiers: only the nine pass.
DbResult checkTable(const QString &table);

DbResult fileNotFound(const QString &path);
DbResult notACatalogue(const QString &path);
DbResult alreadyExists(const QString &path);
DbResult cannotCreate(const QString &path);
DbResult notFound(const QString &title);
DbResult titleTooLongFailure();
DbResult notOpen();

}  // namespace qv::catalogue
