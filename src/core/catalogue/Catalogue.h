#pragma once

#include "core/catalogue/DbResult.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

class TitleOrder;

namespace sql {
class Database;
}
namespace catalogue {
class KeptConnection;
}

constexpr int MaxTitleLength = 50;

// More characters than Name holds; the database counts characters, not UTF-16
// units.
bool titleTooLong(const QString &title);

// The record catalogue in one SQLite file, the program's Quirkvale.dat: its
// nine tables of titles (Name) and texts (Ref).
//
// Each operation below does its one piece of work on the file and leaves it
// free: between operations the catalogue keeps its connection open but holds
// no lock and no transaction, and it opens the file afresh when another file
// was put in its place or after a failure. Titles are always bound as
// parameters, never spliced into SQL. A title comparison ignores letter case
// for all of Unicode (see titleKey); with duplicates the first record in
// storage order is the one acted on. A file another program holds locked is
// waited for a few seconds, then the operation fails: a failed look-up is
// never read as "no such record". Operations may come from any thread; one
// that finds the connection in use opens one of its own.
//
// The file is a plain SQLite database that any client can read and write with
// nothing registered: each table is (Name, Ref, NameKey, SortKey), NameKey
// being the folded title and SortKey its sort key (see TitleOrder), both kept
// by the program; a title written without them is found and listed in its
// place all the same, and gets its keys at the next write or start.
class Catalogue final {
public:
    explicit Catalogue(const QString &path);
    ~Catalogue();
    Catalogue(const Catalogue &) = delete;
    Catalogue &operator=(const Catalogue &) = delete;

    const QString &path() const { return m_path; }

    // A new file with the nine empty tables; an existing one (but a file of
    // no bytes) is never overwritten.
    DbResult create();
    // Reads (never writes) the file: fails when it is not a database or holds
    // none of the nine tables.
    DbResult check() const;
    // Brings a file of an earlier schema to the current one in one
    // transaction, every record kept as it was, and fills the title keys
    // other programs left empty. Run once at start, after check().
    DbResult upgrade();

    // The titles of table in storage order.
    DbResult listTitles(const QString &table, QStringList &titles) const;
    // The titles of table in the order of the main list (order's, titles
    // that sort equal in storage order), each handed to take as it comes;
    // see TitleListing.h. What was handed over before a failure stays with
    // the caller. Before the first title, expect is told an upper bound of
    // their number, at most about four million.
    DbResult listTitlesInOrder(const QString &table, const TitleOrder &order,
                               const std::function<void(QStringView)> &take,
                               const std::function<void(qsizetype)> &expect = {}) const;
    // text is empty (nullopt) when no record matches or its Ref is null.
    DbResult readRecordText(const QString &table, const QString &title,
                            std::optional<QString> &text) const;
    DbResult insertRecord(const QString &table, const QString &title, const QString &text);
    DbResult updateRecord(const QString &table, const QString &title, const QString &newTitle,
                          const QString &newText);
    // updateRecord, done only while the record's Ref still holds exactly the
    // text read before (nullopt: a null Ref), compared on the stored value in
    // the write's own transaction; how it went is told apart from a failure.
    enum class UpdateOutcome { Updated, NotFound, Changed };
    DbResult updateRecordIfUnchanged(const QString &table, const QString &title,
                                     const std::optional<QString> &expectedText,
                                     const QString &newTitle, const QString &newText,
                                     UpdateOutcome &outcome);
    DbResult deleteRecord(const QString &table, const QString &title);
    // Appends (title, text) to toTable and deletes the first record with
    // title from fromTable, in one transaction: on any failure nothing changes.
    DbResult moveRecord(const QString &fromTable, const QString &toTable, const QString &title,
                        const QString &text);
    // Whether any of the nine tables holds a record.
    DbResult holdsRecords(bool &holds) const;
    // Whether records can be written now: the file opened for writing, its
    // write lock taken and its journal made beside it, by a write that is
    // rolled back. Fails with the message a window shows: the file read-only,
    // its folder not writable, another program holding it, ...
    DbResult checkWritable() const;

    // Whether another program (another connection) committed to the file
    // since the last call; the catalogue's own writes do not count. Meant for
    // one caller: each call starts the next interval. The update run's batch
    // and an operation made while another thread held the kept connection
    // write on connections of their own, and count as another program.
    DbResult changedElsewhere(bool &changed) const;

    // Blanks around the title are ignored; a record with a null Ref exists.
    DbResult recordExists(const QString &table, const QString &title, bool &exists) const;

    // For the parts that keep a connection of their own for a series of
    // operations (RecordLookup, RecordBatch, RecordSearch): the file opened
    // as every operation opens it, and a failure on it told as the windows
    // show it.
    DbResult openConnection(sql::Database &db, bool readOnly = false) const;
    DbResult failure(const sql::Database &db, const QString &table = QString()) const;

private:
    // work inside one transaction that holds the write lock from its start,
    // with the title keys of tables made whole first.
    DbResult writeTransaction(const QStringList &tables,
                              const std::function<DbResult(sql::Database &)> &work);

    const QString m_path;
    std::unique_ptr<catalogue::KeptConnection> m_connection;
};

}  // namespace qv
