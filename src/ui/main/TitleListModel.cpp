#include "ui/main/TitleListModel.h"

#include <QLocale>

#include <algorithm>

namespace qv {

namespace {
QLocale collationLocale()
{
    // The C locale has no collation of its own (Qt falls back to code points
    // there, and its sort keys then keep letter case); the root order stands in.
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

bool keyLess(const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; }
}  // namespace

TitleListModel::TitleListModel(QObject *parent)
    : QAbstractListModel(parent), m_collator(collationLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int TitleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TitleListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_titles[size_t(index.row())].title;
    return {};
}

TitleListModel::Entry TitleListModel::makeEntry(const QString &title) const
{
    return Entry{title, m_collator.sortKey(title)};
}

void TitleListModel::foldInto(qsizetype at, const QString &title)
{
    QString lower = m_locale.toLower(title);
    const bool same = lower.size() == title.size();
    m_first.insert(m_first.begin() + at, lower.isEmpty() ? u'\0' : lower.front().unicode());
    m_lower.insert(m_lower.begin() + at, std::move(lower));
    m_sameLength.insert(m_sameLength.begin() + at, same);
}

void TitleListModel::setTitles(QStringList titles)
{
    std::vector<Entry> entries;
    entries.reserve(size_t(titles.size()));
    for (const QString &t : std::as_const(titles))
        entries.push_back(makeEntry(t));
    // Stable, so titles equal but for letter case keep the order they came in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return keyLess(a.key, b.key); });
    beginResetModel();
    m_titles = std::move(entries);
    m_lower.clear();
    m_sameLength.clear();
    m_first.clear();
    m_lower.reserve(m_titles.size());
    m_sameLength.reserve(m_titles.size());
    m_first.reserve(m_titles.size());
    for (const Entry &e : m_titles)
        foldInto(qsizetype(m_lower.size()), e.title);
    endResetModel();
}

void TitleListModel::clear()
{
    if (m_titles.empty())
        return;
    beginResetModel();
    m_titles.clear();
    m_lower.clear();
    m_sameLength.clear();
    m_first.clear();
    endResetModel();
}

int TitleListModel::insertTitle(const QString &title)
{
    Entry entry = makeEntry(title);
    // After the titles that sort equal, as a sorted list box adds them.
    const auto at = std::upper_bound(
        m_titles.begin(), m_titles.end(), entry,
        [](const Entry &a, const Entry &b) { return keyLess(a.key, b.key); });
    const int row = int(at - m_titles.begin());
    beginInsertRows(QModelIndex(), row, row);
    m_titles.insert(at, std::move(entry));
    foldInto(row, title);
    endInsertRows();
    return row;
}

void TitleListModel::removeTitle(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_titles.erase(m_titles.begin() + row);
    m_lower.erase(m_lower.begin() + row);
    m_sameLength.erase(m_sameLength.begin() + row);
    m_first.erase(m_first.begin() + row);
    endRemoveRows();
}

QString TitleListModel::title(int row) const
{
    return row >= 0 && row < count() ? m_titles[size_t(row)].title : QString();
}

QStringList TitleListModel::titles() const
{
    QStringList out;
    out.reserve(count());
    for (const Entry &e : m_titles)
        out.append(e.title);
    return out;
}

int TitleListModel::findPrefix(const QString &prefix) const
{
    // As many characters of each title as the prefix has, both folded and
    // compared. Where folding keeps lengths that is a prefix test on the
    // folded copy, which cannot match when folding the prefix changed its length.
    const QString wanted = m_locale.toLower(prefix);
    const qsizetype n = prefix.size();
    const bool plain = wanted.size() == n;
    const size_t rows = m_lower.size();
    const char16_t first = wanted.isEmpty() ? u'\0' : wanted.front().unicode();
    for (size_t i = 0; i < rows; ++i) {
        if (m_sameLength[i]) {
            if (plain && (n == 0 || m_first[i] == first) && m_lower[i].startsWith(wanted))
                return int(i);
        } else {
            const QString &title = m_titles[i].title;
            if (title.size() >= n && m_locale.toLower(title.left(n)) == wanted)
                return int(i);
        }
    }
    return -1;
}

int TitleListModel::findExact(const QString &title) const
{
    struct ByKey {
        bool operator()(const Entry &a, const QCollatorSortKey &b) const { return keyLess(a.key, b); }
        bool operator()(const QCollatorSortKey &a, const Entry &b) const { return keyLess(a, b.key); }
    };
    // Equal texts have equal keys, so the exact title lies among the titles
    // that sort equal to it.
    const auto range =
        std::equal_range(m_titles.begin(), m_titles.end(), m_collator.sortKey(title), ByKey{});
    for (auto it = range.first; it != range.second; ++it)
        if (it->title == title)
            return int(it - m_titles.begin());
    return -1;
}

}  // namespace qv
