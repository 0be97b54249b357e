#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

#include <memory>
#include <optional>

namespace qv {

class TitleOrder;

// Outcome of a database operation: ok, or a message the caller can show.
struct DbResult {
    bool ok = true;
    QString error;
    static DbResult failure(const QString &message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};

constexpr int MaxTitleLength = 50;

// More characters than Name holds; the database counts characters, not UTF-16
// units.
bool titleTooLong(const QString &title);

// programDir + "Quirkvale.dat".
QString databasePath();

// Each operation below opens the database, does its one piece of work and closes
// it again; titles are always bound as parameters, never spliced into SQL. A
// title comparison ignores letter case for all of Unicode (see titleKey); with
// duplicates the first record in storage order is the one acted on. A file
// another program holds locked is waited for a few seconds, then the operation
// fails: a failed look-up is never read as "no such record".
//
// The file is a plain SQLite database that any client can read and write with
// nothing registered: each table is (Name, Ref, NameKey, SortKey), NameKey
// being the folded title and SortKey its sort key (see TitleOrder), both kept
// by the program; a title written without them is found and listed in its
// place all the same, and gets its keys at the next write or start.

DbResult createRecordDatabase(const QString &path);
// Reads (never writes) the file: fails when it is not a database or holds none
// of the nine tables.
DbResult checkRecordDatabase(const QString &path);
// Brings a catalogue of an earlier schema to the current one in one
// transaction, every record kept as it was, and fills the title keys other
// programs left empty. Run once at start, after checkRecordDatabase.
DbResult upgradeRecordDatabase(const QString &path);
// What table lists now, as bytes that change at every write that adds,
// removes, renames or re-sorts a title there, by this program or any other
// SQLite client: equal bytes, an equal list. Empty when the catalogue keeps
// no such version (a newer program's file). Read before the titles it is to
// vouch for, so that a write in between makes it stale, never the titles.
// This and listTitlesInOrder read the catalogue at path, for a thread that
// must not follow the program's data folder.
DbResult readTitleListVersion(const QString &table, QByteArray &version,
                              const QString &path = databasePath());
// The titles of table in storage order.
DbResult listTitles(const QString &table, QStringList &titles);
// The titles of table in the order of the main list (order's, titles that
// sort equal in storage order), each handed to take as it comes. They are
// read in order from the sort key index; the few records without a key of
// this order (another program's inserts and renames, keys made under another
// locale) are sorted in beside them. What was handed over before a failure
// stays with the caller. Before the first title, expect is told an upper
// bound of their number, at most about four million.
DbResult listTitlesInOrder(const QString &table, const TitleOrder &order,
                           const std::function<void(QStringView)> &take,
                           const std::function<void(qsizetype)> &expect = {},
                           const QString &path = databasePath());
// text is empty (nullopt) when no record matches or its Ref is null.
DbResult readRecordText(const QString &table, const QString &title, std::optional<QString> &text);
DbResult insertRecord(const QString &table, const QString &title, const QString &text);
DbResult updateRecord(const QString &table, const QString &title, const QString &newTitle,
                      const QString &newText);
DbResult deleteRecord(const QString &table, const QString &title);
// Appends (title, text) to toTable and deletes the first record with title
// from fromTable, in one transaction: on any failure nothing changes.
DbResult moveRecord(const QString &fromTable, const QString &toTable, const QString &title,
                    const QString &text);
// Blanks around the title are ignored; a record with a null Ref exists.
DbResult recordExists(const QString &table, const QString &title, bool &exists);

// Every apostrophe doubled, nothing else touched.
QString quoteSql(const QString &text);
// The query text that finds a title, as the program has always phrased it; the
// database itself is asked with the title bound as a parameter.
QString selectByTitle(const QString &table, const QString &title);

// One open database for a series of inserts in one transaction (the update run's
// adding phase). Nothing is written unless commit() succeeds.
class RecordBatch {
public:
    RecordBatch();
    ~RecordBatch();
    RecordBatch(const RecordBatch &) = delete;
    RecordBatch &operator=(const RecordBatch &) = delete;

    DbResult open(const QString &path = databasePath());
    DbResult insert(const QString &table, const QString &title, const QString &text);
    DbResult commit();
    void rollback();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Many recordExists tests on one open database, as the update run's new-title
// test makes them: each answers exactly as recordExists would, without paying
// an opening of the file per title.
class RecordLookup {
public:
    RecordLookup();
    ~RecordLookup();
    RecordLookup(const RecordLookup &) = delete;
    RecordLookup &operator=(const RecordLookup &) = delete;

    // Fails, as the look-ups would, when the file cannot be read now.
    DbResult open(const QString &path = databasePath());
    DbResult exists(const QString &table, const QString &title, bool &found);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qv
