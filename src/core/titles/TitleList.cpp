#include "core/titles/TitleList.h"

#include "core/TitleOrder.h"
#include "core/catalogue/Catalogue.h"
#include "core/titles/TitleLowering.h"

#include <algorithm>
#include <numeric>

namespace qv {

namespace {
// Room for this many characters a title is made before a load; the
// catalogue holds at most 50.
constexpr size_t TypicalLength = 24;

// The room of a vector given back when it is far more than the list needs,
// as after a category of many titles one of a few is loaded. Otherwise it
// stays for the next load.
template <typename Vector>
void trim(Vector &v)
{
    if (v.capacity() > 4 * v.size() + 4096)
        Vector(v.begin(), v.end()).swap(v);
}
}  // namespace

TitleList::TitleList() : m_order(TitleOrder::current()), m_lowering(TitleLowering::current()) {}
TitleList::~TitleList() = default;
TitleList::TitleList(TitleList &&) noexcept = default;
TitleList &TitleList::operator=(TitleList &&) noexcept = default;

void TitleList::clear()
{
    m_text.clear();
    m_folded.clear();
    m_rows.clear();
    m_first.clear();
    m_plain.clear();
}

DbResult TitleList::load(const Catalogue &catalogue, const QString &table)
{
    clear();
    // Room made once spares growing the arrays copy by copy, and the pages
    // each copy touches.
    const auto expect = [this](qsizetype titles) {
        const auto rows = size_t(titles);
        m_rows.reserve(rows);
        m_first.reserve(rows);
        m_plain.reserve(rows);
        m_text.reserve(rows * TypicalLength);
        m_folded.reserve(rows * TypicalLength);
    };
    const DbResult listed = catalogue.listTitlesInOrder(
        table, *m_order, [this](QStringView title) { append(title); }, expect);
    trimRoom();
    return listed;
}

void TitleList::setTitles(const QStringList &titles)
{
    std::vector<QByteArray> keys;
    keys.reserve(size_t(titles.size()));
    for (const QString &t : titles)
        keys.push_back(m_order->key(t));
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so titles that sort equal keep the order they came in.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)] < keys[size_t(b)]; });
    clear();
    for (const qsizetype i : order)
        append(titles.at(i));
    trimRoom();
}

void TitleList::trimRoom()
{
    trim(m_text);
    trim(m_folded);
    trim(m_rows);
    trim(m_first);
    trim(m_plain);
}

TitleList::Row TitleList::store(QStringView title, char16_t &first, bool &plain)
{
    const size_t at = m_text.size();
    const auto length = size_t(title.size());
    const char16_t *in = title.utf16();
    m_text.insert(m_text.end(), in, in + length);
    m_folded.resize(at + length);
    char16_t *out = m_folded.data() + at;
    size_t i = 0;
    for (; i < length; ++i) {
        const char16_t lower = m_lowering->lowerOf(in[i]);
        if (!lower)
            break;
        out[i] = lower;
    }
    plain = i == length;
    if (!plain) {
        const QString lower = m_lowering->toLower(title);
        plain = m_lowering->isPlain(title, lower);
        if (plain)  // then of the title's length
            std::copy(lower.utf16(), lower.utf16() + length, out);
        else  // no copy: the title is lowered when searched
            std::fill(out, out + length, u'\0');
    }
    first = plain && length ? out[0] : u'\0';
    return Row{quint32(at), quint32(length)};
}

void TitleList::append(QStringView title)
{
    char16_t first;
    bool plain;
    m_rows.push_back(store(title, first, plain));
    m_first.push_back(first);
    m_plain.push_back(plain);
}

int TitleList::insertionRow(QStringView title) const
{
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), title,
                                     [this](QStringView t, const Row &r) {
                                         return m_order->compare(t, textOf(r)) < 0;
                                     });
    return int(at - m_rows.begin());
}

void TitleList::insertAt(int row, QStringView title)
{
    char16_t first;
    bool plain;
    const Row stored = store(title, first, plain);
    m_rows.insert(m_rows.begin() + row, stored);
    m_first.insert(m_first.begin() + row, first);
    m_plain.insert(m_plain.begin() + row, plain);
}

void TitleList::removeAt(int row)
{
    m_rows.erase(m_rows.begin() + row);
    m_first.erase(m_first.begin() + row);
    m_plain.erase(m_plain.begin() + row);
}

QStringList TitleList::titles() const
{
    QStringList out;
    out.reserve(count());
    for (const Row &row : m_rows)
        out.append(textOf(row).toString());
    return out;
}

int TitleList::findPrefix(const QString &prefix) const
{
    // As many characters of each title as the prefix has, both lowered and
    // compared. For a plain title that is a prefix test on its copy, which
    // cannot match when lowering the prefix changed its length.
    const QString wanted = m_lowering->toLower(prefix);
    const qsizetype n = prefix.size();
    const bool wantedPlain = wanted.size() == n;
    const char16_t first = wanted.isEmpty() ? u'\0' : wanted.front().unicode();
    const size_t rows = m_rows.size();
    for (size_t i = 0; i < rows; ++i) {
        if (m_plain[i]) {
            if (wantedPlain && (n == 0 || m_first[i] == first) &&
                foldedOf(m_rows[i]).startsWith(wanted))
                return int(i);
        } else {
            const QStringView title = textOf(m_rows[i]);
            if (title.size() >= n && m_lowering->toLower(title.left(n)) == wanted)
                return int(i);
        }
    }
    return -1;
}

int TitleList::findExact(const QString &title) const
{
    // Equal texts sort equal, so the exact title lies among the titles that
    // sort equal to it.
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), title,
                               [this](const Row &r, const QString &t) {
                                   return m_order->compare(textOf(r), t) < 0;
                               });
    for (; it != m_rows.end() && m_order->compare(textOf(*it), title) == 0; ++it) {
        if (textOf(*it) == title)
            return int(it - m_rows.begin());
    }
    return -1;
}

}  // namespace qv
