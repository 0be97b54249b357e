// The catalogue's record reads and writes.
#include "core/catalogue/Catalogue.h"

#include "core/Sqlite.h"
#include "core/TitleKey.h"
#include "core/catalogue/CatalogueConnection.h"
#include "core/catalogue/CatalogueErrors.h"
#include "core/catalogue/TitleKeys.h"

namespace qv {

namespace {

using catalogue::quotedName;
using sql::Database;
using sql::Statement;

// ?1 appears three times: Name and both keys come from the one bound title, so the keys always
// match the stored Name. %1 is filled with the quoted table name by run.
const QString InsertSql = QStringLiteral("INSERT INTO %1 (Name, Ref, NameKey, SortKey) "
                                         "VALUES (?1, ?2, qv_title_key(?1), qv_sort_key(?1))");
// The delete is by rowid, so it removes exactly the record found and not every duplicate with the
// same title.
const QString DeleteSql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?1");

// One statement on table run to its end, its values bound by bind.
DbResult run(Database &db, const QString &path, const QString &table, const QString &sql,
             const std::function<void(Statement &)> &bind)
{
    // The table has passed checkTable before any caller gets here. A statement that yields a row
    // instead of SQLITE_DONE is reported as a failure.
    Statement st(db, sql.arg(quotedName(table)));
    if (!st.isValid())
        return catalogue::failure(db, path, table);
    bind(st);
    return st.step() == SQLITE_DONE ? DbResult{} : catalogue::failure(db, path, table);
}

// The first record with the title in storage order: its rowid, or 0.
DbResult findFirst(Database &db, const QString &path, const QString &table, const QString &title,
                   qint64 &rowid, std::optional<QString> *text = nullptr)
{
    Statement st(db, catalogue::findByKeySql(table, QStringLiteral("rowid, Ref")));
    rowid = 0;
    if (!st.isValid())
        return catalogue::failure(db, path, table);
    // The title is folded by titleKey and matched against NameKey, so titles that differ only in
    // letter case find the same record.
    st.bind(1, titleKey(title));
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
        rowid = st.integer(0);
        if (text)
            *text = st.text(1);
        return {};
    }
    if (rc == SQLITE_DONE)
        return {};
    return catalogue::failure(db, path, table);
}

// The first record with title, which must exist.
DbResult findExisting(Database &db, const QString &path, const QString &table,
                      const QString &title, qint64 &rowid)
{
    if (auto r = findFirst(db, path, table, title, rowid); !r)
        return r;
    // A look-up that succeeds with rowid 0 becomes the not-found message naming the title.
    return rowid ? DbResult{} : catalogue::notFound(title);
}

// Whether the record's Ref holds exactly text, byte for byte (as blobs: no
// collation, and a Ref another program stored as a blob compares too).
DbResult holdsText(Database &db, const QString &path, const QString &table, qint64 rowid,
                   const std::optional<QString> &text, bool &same)
{
    // IS treats NULL IS NULL as true, so an expected nullopt matches a null Ref. Comparing as
    // blobs is byte for byte: "abc" against "ABC" gives 0, and NULL against "" gives 0.
    Statement st(db, QStringLiteral("SELECT CAST(Ref AS BLOB) IS CAST(?2 AS BLOB) FROM %1 "
                                    "WHERE rowid = ?1")
                         .arg(quotedName(table)));
    same = false;
    if (!st.isValid())
        return catalogue::failure(db, path, table);
    st.bind(1, rowid);
    if (text)
        st.bind(2, *text);  // unbound stays NULL
    // The rowid was found earlier in the same transaction, so a missing row here is treated as a
    // failure.
    if (st.step() != SQLITE_ROW)
        return catalogue::failure(db, path, table);
    same = st.integer(0) != 0;
    return {};
}

// Name and Ref of the record at rowid, and its title keys.
DbResult rewrite(Database &db, const QString &path, const QString &table, qint64 rowid,
                 const QString &newTitle, const QString &newText)
{
    // The keys are set by a statement of their own: one that changed Name
    // without them would have them cleared by the table's triggers.
    if (auto r = run(db, path, table, QStringLiteral("UPDATE %1 SET Name = ?1, Ref = ?2 WHERE rowid = ?3"),
                     [&](Statement &st) {
                         st.bind(1, newTitle);
                         st.bind(2, newText);
                         st.bind(3, rowid);
                     });
        !r)
        return r;
    // The keys are recomputed from the Name just stored, inside the caller's transaction.
    return run(db, path, table,
               QStringLiteral("UPDATE %1 SET NameKey = qv_title_key(Name), "
                              "SortKey = qv_sort_key(Name) WHERE rowid = ?1"),
               [&](Statement &st) { st.bind(1, rowid); });
}


}  // namespace

bool titleTooLong(const QString &title)
{
    qsizetype count = 0;
    // Counts code points: a high surrogate followed by a low one counts once. Example: 50 emoji
    // are 100 UTF-16 units, counted as 50, which is not too long; a lone surrogate counts once.
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (!(title.at(i).isHighSurrogate() && i + 1 < title.size() &&
              title.at(i + 1).isLowSurrogate()))
            ++count;
    }
    return count > MaxTitleLength;
}

DbResult Catalogue::readRecordText(const QString &table, const QString &title,
                                   std::optional<QString> &text) const
{
    // Reset first, so a failed call leaves the caller with nullopt.
    text.reset();
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    catalogue::ConnectionUse use(*m_connection);
    if (auto r = use.open(); !r)
        return r;
    qint64 rowid = 0;
    return findFirst(use.db(), m_path, table, title, rowid, &text);
}

DbResult Catalogue::recordExists(const QString &table, const QString &title, bool &exists) const
{
    exists = false;
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    catalogue::ConnectionUse use(*m_connection);
    if (auto r = use.open(); !r)
        return r;
    qint64 rowid = 0;
    // Only this look-up trims, so " Abc " is found as "Abc"; the other operations match the title
    // as given.
    if (auto r = findFirst(use.db(), m_path, table, catalogue::trimSpaces(title), rowid); !r)
        return r;
    exists = rowid != 0;  // a record with a null Ref exists too
    return {};
}

DbResult Catalogue::insertRecord(const QString &table, const QString &title, const QString &text)
{
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    catalogue::ConnectionUse use(*m_connection);
    if (auto r = use.open(); !r)
        return r;
    // A single statement without a transaction of its own. Nothing checks for duplicates: the same
    // title can be stored twice, and look-ups then act on the first.
    return run(use.db(), m_path, table, InsertSql, [&](Statement &st) {
        st.bind(1, title);
        st.bind(2, text);
    });
}

DbResult Catalogue::updateRecord(const QString &table, const QString &title,
                                 const QString &newTitle, const QString &newText)
{
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    return writeTransaction({table}, [&](Database &db) -> DbResult {
        qint64 rowid = 0;
        if (auto r = findExisting(db, m_path, table, title, rowid); !r)
            return r;
        return rewrite(db, m_path, table, rowid, newTitle, newText);
    });
}

DbResult Catalogue::updateRecordIfUnchanged(const QString &table, const QString &title,
                                            const std::optional<QString> &expectedText,
                                            const QString &newTitle, const QString &newText,
                                            UpdateOutcome &outcome)
{
    outcome = UpdateOutcome::NotFound;
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    return writeTransaction({table}, [&](Database &db) -> DbResult {
        qint64 rowid = 0;
        // No such record returns success with outcome left NotFound, and nothing is written.
        if (auto r = findFirst(db, m_path, table, title, rowid); !r || rowid == 0)
            return r;
        bool same = false;
        if (auto r = holdsText(db, m_path, table, rowid, expectedText, same); !r)
            return r;
        // The stored text differs from what was read before, so the record is left as it is and
        // the call still succeeds.
        if (!same) {
            outcome = UpdateOutcome::Changed;
            return {};
        }
        if (auto r = rewrite(db, m_path, table, rowid, newTitle, newText); !r)
            return r;
        outcome = UpdateOutcome::Updated;
        return {};
    });
}

DbResult Catalogue::deleteRecord(const QString &table, const QString &title)
{
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    return writeTransaction({table}, [&](Database &db) -> DbResult {
        qint64 rowid = 0;
        if (auto r = findExisting(db, m_path, table, title, rowid); !r)
            return r;
        return run(db, m_path, table, DeleteSql, [&](Statement &st) { st.bind(1, rowid); });
    });
}

DbResult Catalogue::moveRecord(const QString &fromTable, const QString &toTable,
                               const QString &title, const QString &text)
{
    for (const QString &table : {fromTable, toTable})
        if (auto r = catalogue::checkTable(table); !r)
            return r;
    // Put in and taken out together: on any failure the record stays.
    return writeTransaction({fromTable}, [&](Database &db) -> DbResult {
        qint64 rowid = 0;
        if (auto r = findExisting(db, m_path, fromTable, title, rowid); !r)
            return r;
        // The caller's text is written, not the Ref stored in fromTable. The insert comes before
        // the delete, both inside the one transaction.
        if (auto r = run(db, m_path, toTable, InsertSql,
                         [&](Statement &st) {
                             st.bind(1, title);
                             st.bind(2, text);
                         });
            !r)
            return r;
        // The rowid found before the insert still names the record, because the insert went into
        // toTable.
        return run(db, m_path, fromTable, DeleteSql, [&](Statement &st) { st.bind(1, rowid); });
    });
}

}  // namespace qv
