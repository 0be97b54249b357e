/*
 * Merges two ascending streams of titles. One is the rows already carrying this order's SortKey,
 * read from the index; the other is the loose rows, whose keys are computed and sorted in memory.
 * read fills m_loose first. readKeyed then collects each key's titles until the key changes, and
 * handOverHeld first passes on the loose titles that sort below it. Ties of key, among keyed rows
 * or with a loose row, are read again through readSameKey so they come in rowid order. m_take, set
 * by read, is used by every later step.
 */
#include "core/catalogue/TitleListing.h"

#include "core/Sqlite.h"
#include "core/TitleOrder.h"
#include "core/catalogue/CatalogueErrors.h"
#include "core/catalogue/CatalogueSchema.h"
#include "core/catalogue/TitleKeys.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qv::catalogue {

namespace {

// Byte order of sort keys, as SQLite compares blobs: memcmp, shorter first.
int compareKeys(QByteArrayView a, QByteArrayView b)
{
    // Bytes of the common length are compared first; then the shorter key sorts first: "ab"
    // against "abc" gives -1.
    const int c = std::memcmp(a.data(), b.data(), size_t(qMin(a.size(), b.size())));
    return c ? c : (a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

}  // namespace

TitleListing::TitleListing(sql::Database &db, const QString &path, const QString &table,
                           const TitleOrder &order)
    : m_db(db), m_path(path), m_table(table), m_order(order)
{
}

TitleListing::~TitleListing() = default;

DbResult TitleListing::read(const std::function<void(QStringView)> &take,
                            const std::function<void(qsizetype)> &expect)
{
    // Points at the caller's function, so it is valid only while read runs.
    m_take = &take;
    // Both reads below see the same records.
    if (!m_db.exec("BEGIN"))
        return failure(m_db, m_path, m_table);
    // A table another program made anew without the column is sorted here whole.
    bool keyed = false;
    // Without the column, keyed stays false: readLoose takes every titled row and readKeyed is
    // skipped.
    if (auto r = hasColumn(m_db, m_path, m_table, QStringLiteral("SortKey"), keyed); !r)
        return r;
    if (expect)
        tellExpected(expect);
    if (auto r = readLoose(keyed); !r)
        return r;
    if (keyed) {
        if (auto r = readKeyed(); !r)
            return r;
    }
    // What is left are the loose titles that sort after the last keyed key, or all of them when
    // the table has no keyed rows.
    for (; m_nextLoose < m_loose.size(); ++m_nextLoose)
        take(m_loose[m_nextLoose].title);
    return {};
}

void TitleListing::tellExpected(const std::function<void(qsizetype)> &expect)
{
    // Rowids are distinct: their span bounds the count, at the cost of two
    // index seeks where counting would read the whole table.
    sql::Statement span(m_db, QStringLiteral("SELECT (SELECT max(rowid) FROM %1) - "
                                             "(SELECT min(rowid) FROM %1) + 1")
                                  .arg(quotedName(m_table)));
    if (span.isValid() && span.step() == SQLITE_ROW)
        expect(qsizetype(qBound(qint64(0), span.integer(0), qint64(1) << 22)));
}

DbResult TitleListing::readLoose(bool keyed)
{
    // With the column, only rows outside this order's key range are read here. Without it, every
    // titled row is.
    sql::Statement st(m_db, keyed ? QStringLiteral("SELECT Name, rowid ") + looseSortKeys(m_table)
                                  : QStringLiteral("SELECT Name, rowid FROM %1 WHERE Name IS NOT NULL")
                                        .arg(quotedName(m_table)));
    if (!st.isValid())
        return failure(m_db, m_path, m_table);
    if (keyed)
        bindTagRange(st, m_order);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        QString title = st.textView(0).toString();
        m_loose.push_back({m_order.key(title), st.integer(1), std::move(title)});
    }
    if (rc != SQLITE_DONE)
        return failure(m_db, m_path, m_table);
    // Equal keys keep the storage order, as everywhere in the list.
    std::sort(m_loose.begin(), m_loose.end(), [](const Loose &a, const Loose &b) {
        const int c = compareKeys(a.key, b.key);
        // A rowid tie-break gives loose titles with equal keys storage order.
        return c ? c < 0 : a.rowid < b.rowid;
    });
    return {};
}

DbResult TitleListing::readKeyed()
{
    // The half-open range drops NULL and foreign-locale keys, which were already read as loose.
    sql::Statement st(m_db, QStringLiteral("SELECT SortKey, Name FROM %1 "
                                           "WHERE SortKey >= ?1 AND SortKey < ?2 ORDER BY SortKey")
                                .arg(quotedName(m_table)));
    if (!st.isValid())
        return failure(m_db, m_path, m_table);
    bindTagRange(st, m_order);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        const QStringView title = st.textView(1);
        if (!title.data())  // a record without a title is left out
            continue;
        const QByteArrayView key = st.blobView(0);
        // A new key means the held group is complete and can be passed on.
        if (m_heldCount && compareKeys(key, m_heldKey) != 0) {
            if (auto r = handOverHeld(); !r)
                return r;
        }
        // Views into a row last only until the next step, so hold copies the key and text.
        hold(key, title);
    }
    if (rc != SQLITE_DONE)
        return failure(m_db, m_path, m_table);
    return m_heldCount ? handOverHeld() : DbResult{};
}

void TitleListing::hold(QByteArrayView key, QStringView title)
{
    // The key is copied once per group; later titles of the group share it.
    if (!m_heldCount) {
        m_heldKey.resize(key.size());
        std::memcpy(m_heldKey.data(), key.data(), size_t(key.size()));
    }
    ++m_heldCount;
    // A group's titles are appended together; the buffer is used as one title only when the group
    // has one.
    m_heldText.insert(m_heldText.end(), title.utf16(), title.utf16() + title.size());
}

DbResult TitleListing::handOverHeld()
{
    // With the lowest rowid, a loose title of equal key never passes, so only loose titles with
    // strictly smaller keys are taken.
    takeLooseBefore(m_heldKey, std::numeric_limits<qint64>::min());
    const bool looseTie =
        m_nextLoose < m_loose.size() && compareKeys(m_loose[m_nextLoose].key, m_heldKey) == 0;
    DbResult r;
    // A lone title with no loose tie is handed over from the buffer. Otherwise the group is read
    // again, because the index gives ties in text order.
    if (m_heldCount == 1 && !looseTie)
        (*m_take)(QStringView(m_heldText.data(), qsizetype(m_heldText.size())));
    else
        r = readSameKey();
    // The group is reset even after a failure.
    m_heldCount = 0;
    m_heldText.clear();
    return r;
}

DbResult TitleListing::readSameKey()
{
    // Prepared once and reused for every tied group of this reading.
    if (!m_sameKey)
        m_sameKey = std::make_unique<sql::Statement>(
            m_db, QStringLiteral("SELECT Name, rowid FROM %1 WHERE SortKey = ?1 "
                                 "AND Name IS NOT NULL ORDER BY rowid")
                      .arg(quotedName(m_table)));
    if (!m_sameKey->isValid())
        return failure(m_db, m_path, m_table);
    // The statement is reset before rebinding, so it can run again.
    m_sameKey->reset();
    m_sameKey->bind(1, m_heldKey);
    int rc;
    while ((rc = m_sameKey->step()) == SQLITE_ROW) {
        // A loose title with this key and a smaller rowid goes first. Loose rowid 7 between keyed
        // rowids 3 and 9 gives 3, 7, 9.
        takeLooseBefore(m_heldKey, m_sameKey->integer(1));
        (*m_take)(m_sameKey->textView(0));
    }
    return rc == SQLITE_DONE ? DbResult{} : failure(m_db, m_path, m_table);
}

void TitleListing::takeLooseBefore(QByteArrayView key, qint64 rowid)
{
    for (; m_nextLoose < m_loose.size(); ++m_nextLoose) {
        const Loose &l = m_loose[m_nextLoose];
        const int c = compareKeys(l.key, key);
        // Stops at the first loose title that sorts after the pair (key, rowid).
        if (c > 0 || (c == 0 && l.rowid > rowid))
            break;
        (*m_take)(l.title);
    }
}

}  // namespace qv::catalogue
