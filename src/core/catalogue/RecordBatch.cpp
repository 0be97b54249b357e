#include "core/catalogue/RecordBatch.h"

#include "core/Logging.h"
#include "core/Sqlite.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueErrors.h"
#include "core/catalogue/TitleKeys.h"

#include <QStringList>

#include <map>

namespace qv {

struct RecordBatch::Impl {
    const Catalogue *catalogue = nullptr;
    sql::Database db;
    bool inTransaction = false;
    QStringList tables;  // in the order of their first record
    std::unique_ptr<sql::Statement> stage;
    std::map<QString, std::unique_ptr<sql::Statement>> moves;  // staged records into a table

    DbResult failure(const QString &table = QString()) const { return catalogue->failure(db, table); }
};

RecordBatch::RecordBatch() : d(std::make_unique<Impl>()) {}

RecordBatch::~RecordBatch() { rollback(); }

DbResult RecordBatch::open(const Catalogue &catalogue)
{
    rollback();
    d->catalogue = &catalogue;
    if (auto r = catalogue.openConnection(d->db); !r)
        return r;
    // Records wait in a table of this connection's own and go in with one
    // statement per table at the commit: the text index writes out what it
    // holds at the end of every statement, which row by row costs ten times
    // the inserts themselves.
    if (!d->db.exec("BEGIN IMMEDIATE"))
        return d->failure();
    d->inTransaction = true;
    if (!d->db.exec("CREATE TEMP TABLE IF NOT EXISTS qv_batch (tbl TEXT, Name TEXT, Ref TEXT);"
                    "DELETE FROM temp.qv_batch;")) {
        DbResult r = d->failure();
        rollback();
        return r;
    }
    d->stage = std::make_unique<sql::Statement>(
        d->db, QStringLiteral("INSERT INTO temp.qv_batch (tbl, Name, Ref) VALUES (?1, ?2, ?3)"));
    return {};
}

DbResult RecordBatch::insert(const QString &table, const QString &title, const QString &text)
{
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    if (!d->inTransaction || !d->stage)
        return catalogue::notOpen();
    // Refused here, as Name's CHECK would refuse it: only this record fails,
    // not the batch.
    if (titleTooLong(title))
        return catalogue::titleTooLongFailure();
    // Prepared now, so that a table the file lacks fails its first record.
    auto &move = d->moves[table];
    if (!move)
        move = std::make_unique<sql::Statement>(
            d->db, QStringLiteral("INSERT INTO main.%1 (Name, Ref, NameKey, SortKey) "
                                  "SELECT Name, Ref, qv_title_key(Name), qv_sort_key(Name) "
                                  "FROM temp.qv_batch "
                                  "WHERE tbl = ?1 ORDER BY rowid")
                       .arg(catalogue::quotedName(table)));
    if (!move->isValid()) {
        DbResult r = d->failure(table);
        move.reset();
        return r;
    }
    if (!d->stage->isValid())
        return d->failure(table);
    d->stage->reset();
    d->stage->bind(1, table);
    d->stage->bind(2, title);
    d->stage->bind(3, text);
    if (d->stage->step() != SQLITE_DONE)
        return d->failure(table);
    if (!d->tables.contains(table))
        d->tables.append(table);
    return {};
}

DbResult RecordBatch::commit()
{
    if (!d->inTransaction)
        return catalogue::notOpen();
    d->stage.reset();
    DbResult r;
    for (const QString &table : std::as_const(d->tables)) {
        // In the order they were given, so each table's rowids follow it.
        sql::Statement &move = *d->moves.at(table);
        move.bind(1, table);
        if (move.step() != SQLITE_DONE) {
            r = d->failure(table);
            break;
        }
    }
    d->moves.clear();
    if (r && !d->db.exec("DROP TABLE temp.qv_batch; COMMIT"))
        r = d->failure();
    if (!r) {
        rollback();
        return r;
    }
    d->inTransaction = false;
    d->tables.clear();
    d->db.close();
    return {};
}

void RecordBatch::rollback()
{
    d->stage.reset();
    d->moves.clear();
    d->tables.clear();
    if (d->inTransaction && !d->db.exec("ROLLBACK"))
        qCWarning(qvCatalogue) << "A batch of records could not be rolled back; closing the "
                                  "connection drops it:"
                               << d->db.errorText();
    d->inTransaction = false;
    d->db.close();
}

}  // namespace qv
