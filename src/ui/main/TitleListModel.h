#pragma once

#include <QAbstractListModel>
#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <vector>

namespace qv {

// List1's titles, kept sorted case-insensitively by the user's locale, with
// duplicates. Beside each title it keeps a lower-cased copy for prefix search.
class TitleListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TitleListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setTitles(QStringList titles);  // replaces all and sorts
    void clear();
    int insertTitle(const QString &title);  // sorted place; the new row
    void removeTitle(int row);
    QString title(int row) const;
    int count() const { return int(m_titles.size()); }
    QStringList titles() const;
    // First row whose lower-cased title begins with the lower-cased prefix, or -1.
    int findPrefix(const QString &prefix) const;
    // First row equal to title (exactly), or -1.
    int findExact(const QString &title) const;

private:
    struct Entry {
        QString title;
        QCollatorSortKey key;
    };
    Entry makeEntry(const QString &title) const;
    void foldInto(qsizetype at, const QString &title);
    std::vector<Entry> m_titles;
    // Beside each title, kept apart so that a search streams through them
    // alone: its lower-cased copy, and whether folding kept its length (then
    // the copy answers prefixes; otherwise the title is folded on the spot).
    std::vector<QString> m_lower;
    std::vector<char> m_sameLength;
    // The first unit of each folded title, so most rows of a search are
    // passed over without touching their strings.
    std::vector<char16_t> m_first;
    QLocale m_locale;  // letter case is folded by the user's locale
    QCollator m_collator;
};

}  // namespace qv
