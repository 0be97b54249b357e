#pragma once

// For the catalogue's own units beside RecordDatabase.cpp: the file opened as
// every record operation opens it, and failures told as the windows show them.

#include "core/RecordDatabase.h"

namespace qv {

namespace sql {
class Database;
}

DbResult openCatalogue(sql::Database &db, const QString &path, bool readOnly = false);
DbResult catalogueFailure(const sql::Database &db, const QString &path,
                          const QString &table = QString());

}  // namespace qv
