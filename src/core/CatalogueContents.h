#pragma once

#include "core/RecordDatabase.h"

namespace qv {

// Whether any of the nine tables of the catalogue at path holds a record.
// Reads one row at most per table, never writes.
DbResult catalogueHoldsRecords(bool &holds, const QString &path = databasePath());

}  // namespace qv
