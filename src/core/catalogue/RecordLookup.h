#pragma once

#include "core/catalogue/DbResult.h"

#include <QString>

#include <memory>

namespace qv {

class Catalogue;

// Many recordExists tests on one open connection, as the update run's
// new-title test makes them: each answers exactly as
// Catalogue::recordExists would, without paying an opening of the file per
// title. From open() on it holds the file for reading.
class RecordLookup {
public:
    RecordLookup();
    ~RecordLookup();
    RecordLookup(const RecordLookup &) = delete;
    RecordLookup &operator=(const RecordLookup &) = delete;

    // Fails, as the look-ups would, when the file cannot be read now.
    DbResult open(const Catalogue &catalogue);
    DbResult exists(const QString &table, const QString &title, bool &found);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qv
