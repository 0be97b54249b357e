#pragma once

#include "core/catalogue/DbResult.h"

#include <QString>

#include <memory>

namespace qv {

class Catalogue;

// One open connection for a series of inserts in one transaction (the
// update run's adding phase). Nothing is written unless commit() succeeds.
class RecordBatch {
public:
    RecordBatch();
    ~RecordBatch();
    RecordBatch(const RecordBatch &) = delete;
    RecordBatch &operator=(const RecordBatch &) = delete;

    DbResult open(const Catalogue &catalogue);
    DbResult insert(const QString &table, const QString &title, const QString &text);
    DbResult commit();
    void rollback();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qv
