#pragma once

#include "core/RecordDatabase.h"

namespace qv {

// Whether records can be written to the catalogue at path now: the file
// opened for writing, its write lock taken and its journal made beside it,
// by a write that is rolled back. Fails with the message a window shows: the
// file read-only, its folder not writable, another program holding it, ...
DbResult checkCatalogueWritable(const QString &path = databasePath());

}  // namespace qv
