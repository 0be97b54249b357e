#pragma once

#include "core/RecordDatabase.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv {

class TitleOrder;

// The main list's titles, kept in the order of TitleOrder (the user's locale, letter
// case ignored), with duplicates. Beside each title it keeps a lower-cased
// copy for prefix search. Titles and copies lie packed in two arrays of
// characters that the rows point into: no string object per title.
class TitleListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TitleListModel(QObject *parent = nullptr);
    ~TitleListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // As the base class answers, without its calls back into the model: the
    // list view asks for every row's index when it lays the list out.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex &parent = QModelIndex()) const override
    {
        return row >= 0 && row < count() && column == 0 && !parent.isValid() ? createIndex(row, 0)
                                                                              : QModelIndex();
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces all with the titles of table in the catalogue; what was read
    // before a failure stays.
    DbResult load(const QString &table);
    void setTitles(const QStringList &titles);  // replaces all and sorts
    void clear();
    int insertTitle(const QString &title);  // sorted place; the new row
    void removeTitle(int row);
    QString title(int row) const;
    // The title without a copy, valid until the list changes.
    QStringView titleView(int row) const
    {
        return row >= 0 && row < count() ? textOf(m_rows[size_t(row)]) : QStringView();
    }
    int count() const { return int(m_rows.size()); }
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
    void clearRows();  // keeps the arrays' room for the next load
    void trimRoom();
    // Stores title and its lower-cased copy at the end of the arrays; plain
    // tells whether the copy answers prefixes (see findPrefix).
    Row store(QStringView title, char16_t &first, bool &plain);
    void insertRow(size_t at, QStringView title);
    QStringView textOf(const Row &row) const
    {
        return QStringView(m_text.data() + row.at, qsizetype(row.length));
    }
    QStringView foldedOf(const Row &row) const;
    bool isPlain(QStringView title, QStringView lower) const;
    void buildLowerTable();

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

    QLocale m_locale;  // letter case is lowered by the user's locale
    std::shared_ptr<const TitleOrder> m_order;
    // The lower case of each character that the locale lowers to one
    // character whatever surrounds it, or 0; most titles are lowered by it
    // alone.
    std::vector<char16_t> m_lowerOf;
    // Characters whose lower case depends on their neighbours in this locale.
    QString m_contextual;
};

}  // namespace qv
