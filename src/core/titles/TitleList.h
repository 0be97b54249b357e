#pragma once

#include "core/catalogue/DbResult.h"

#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace qv {

class Catalogue;
class TitleOrder;
class TitleLowering;

// A category's titles in the order of TitleOrder (the user's locale, letter
// case ignored), with duplicates, and beside each a lower-cased copy for
// prefix search. Titles and copies lie packed in two arrays of characters
// that the rows point into: no string object per title. Not tied to a
// thread, so the start can read the first category while the windows are
// being built; the main window's list model shows one.
class TitleList {
public:
    TitleList();  // in the order and letter case of the current locale
    ~TitleList();
    TitleList(TitleList &&) noexcept;
    TitleList &operator=(TitleList &&) noexcept;

    // Replaces all with the titles of table in catalogue; what was read
    // before a failure stays.
    DbResult load(const Catalogue &catalogue, const QString &table);
    void setTitles(const QStringList &titles);  // replaces all and sorts
    void clear();                               // keeps the room for the next load

    // Where title goes: after the titles that sort equal, as a sorted list
    // box adds them.
    int insertionRow(QStringView title) const;
    void insertAt(int row, QStringView title);
    void removeAt(int row);

    int count() const { return int(m_rows.size()); }
    const TitleOrder &order() const { return *m_order; }
    // The title without a copy, valid until the list changes.
    QStringView titleView(int row) const
    {
        return row >= 0 && row < count() ? textOf(m_rows[size_t(row)]) : QStringView();
    }
    QStringList titles() const;
    // First row whose lower-cased title begins with the lower-cased prefix, or -1.
    int findPrefix(const QString &prefix) const;
    // First row equal to title (exactly), or -1.
    int findExact(const QString &title) const;

private:
    struct Row {
        quint32 at;  // where the title begins in m_text, its copy in m_folded
        quint32 length;
    };
    void trimRoom();
    // Stores title and its lower-cased copy at the end of the arrays; plain
    // tells whether the copy answers prefixes (see findPrefix).
    Row store(QStringView title, char16_t &first, bool &plain);
    void append(QStringView title);
    QStringView textOf(const Row &row) const
    {
        return QStringView(m_text.data() + row.at, qsizetype(row.length));
    }
    QStringView foldedOf(const Row &row) const
    {
        return QStringView(m_folded.data() + row.at, qsizetype(row.length));
    }

    // Titles in the order they came in; rows removed leave theirs behind
    // until the next load. Beside each title, at the same place, its
    // lower-cased copy when that answers prefixes: the two then have the
    // same length. Other titles are lowered when searched.
    std::vector<char16_t> m_text;
    std::vector<char16_t> m_folded;
    std::vector<Row> m_rows;  // in list order
    // Beside each row, kept apart so that a search streams through them
    // alone: the first unit of the lower-cased copy, and whether there is one.
    std::vector<char16_t> m_first;
    std::vector<quint8> m_plain;

    std::shared_ptr<const TitleOrder> m_order;
    std::shared_ptr<const TitleLowering> m_lowering;
};

// A category's titles read elsewhere (as the start reads the first one),
// for the main list to take, and how the reading ended.
struct TitlesRead {
    DbResult listed;
    TitleList list;
};

}  // namespace qv
