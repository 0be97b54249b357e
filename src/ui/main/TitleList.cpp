#include "ui/main/TitleList.h"

#include "core/TitleOrder.h"

#include <QIODevice>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <mutex>
#include <numeric>

namespace qv {

namespace {
// The characters whose lower case the table holds: Latin, Greek, Cyrillic,
// and the punctuation and symbols up to the box drawings.
constexpr char16_t LowerTableSize = 0x2500;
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

// How a locale lowers letter case, with a table of the characters it lowers
// to one character whatever surrounds them: most titles are lowered by the
// table alone. Made once per locale and shared, read-only, by every list.
class TitleLowering {
public:
    explicit TitleLowering(const QLocale &locale);
    static std::shared_ptr<const TitleLowering> current();

    // The table's lower case of c, or 0 when the locale must be asked.
    char16_t lowerOf(char16_t c) const { return c < LowerTableSize ? m_lowerOf[c] : u'\0'; }
    QString toLower(QStringView text) const { return m_locale.toLower(text.toString()); }
    // Whether lower, the locale's lowering of title, answers every prefix
    // of title: each character lowers on its own to one unit, and a prefix
    // ending inside a surrogate pair ends in the same unit as the copy's.
    bool isPlain(QStringView title, QStringView lower) const;

private:
    QLocale m_locale;
    std::vector<char16_t> m_lowerOf;
    // Characters whose lower case depends on their neighbours in this locale.
    QString m_contextual;
};

TitleLowering::TitleLowering(const QLocale &locale) : m_locale(locale)
{
    // Σ lowers to ς at the end of a word. Turkish and Lithuanian rules (the
    // locale shows whether it has them) make I, J, Į and the combining dot
    // above depend on the characters around them.
    m_contextual = QStringLiteral("\u03a3");
    if (m_locale.toLower(QStringLiteral("I\u0307I\u0300")) != QStringLiteral("i\u0307i\u0300"))
        m_contextual += QStringLiteral("IJ\u012e\u0307");

    // One lowering of every character between line breaks, which no rule
    // looks across, gives each one's lower case on its own.
    QString probe;
    probe.reserve(2 * LowerTableSize);
    for (char16_t c = 1; c < LowerTableSize; ++c) {
        if (c != u'\n') {
            probe += QChar(c);
            probe += QLatin1Char('\n');
        }
    }
    const QString lowered = m_locale.toLower(probe);
    m_lowerOf.assign(LowerTableSize, u'\0');
    qsizetype at = 0;
    for (char16_t c = 1; c < LowerTableSize; ++c) {
        if (c == u'\n') {
            m_lowerOf[c] = c;
            continue;
        }
        const qsizetype end = lowered.indexOf(QLatin1Char('\n'), at);
        if (end < 0) {  // not what a lowering does: no character is taken from the table
            m_lowerOf.assign(LowerTableSize, u'\0');
            return;
        }
        if (end == at + 1)
            m_lowerOf[c] = lowered.at(at).unicode();
        at = end + 1;
    }
    for (const QChar c : std::as_const(m_contextual))
        m_lowerOf[c.unicode()] = u'\0';
}

std::shared_ptr<const TitleLowering> TitleLowering::current()
{
    static std::mutex lock;
    static std::shared_ptr<const TitleLowering> lowering;
    const QLocale locale;
    const std::lock_guard<std::mutex> guard(lock);
    if (!lowering || lowering->m_locale != locale)
        lowering = std::make_shared<const TitleLowering>(locale);
    return lowering;
}

bool TitleLowering::isPlain(QStringView title, QStringView lower) const
{
    if (lower.size() != title.size())
        return false;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (m_contextual.contains(c))
            return false;
        if (c.isHighSurrogate() && lower.at(i) != c)
            return false;
    }
    return true;
}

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

DbResult TitleList::load(const QString &table, const QString &path)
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
    const DbResult listed =
        listTitlesInOrder(table, *m_order, [this](QStringView title) { append(title); }, expect, path);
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

namespace {

template <typename T>
bool writeAll(QIODevice &out, const T *data, size_t count)
{
    const auto bytes = qint64(count * sizeof(T));
    return out.write(reinterpret_cast<const char *>(data), bytes) == bytes;
}

template <typename T>
bool readAll(QIODevice &in, T *data, size_t count)
{
    const auto bytes = qint64(count * sizeof(T));
    return in.read(reinterpret_cast<char *>(data), bytes) == bytes;
}

}  // namespace

qint64 TitleList::packedSize() const
{
    qint64 units = 0;
    for (const Row &row : m_rows)
        units += row.length;
    return 2 * qint64(sizeof(quint32)) + qint64(m_rows.size()) * 3 + units * 4;
}

bool TitleList::writePacked(QIODevice &out) const
{
    std::vector<quint16> lengths;
    lengths.reserve(m_rows.size());
    size_t units = 0;
    for (const Row &row : m_rows) {
        if (row.length > std::numeric_limits<quint16>::max())
            return false;
        lengths.push_back(quint16(row.length));
        units += row.length;
    }
    if (m_rows.size() > std::numeric_limits<quint32>::max() || units > std::numeric_limits<quint32>::max())
        return false;
    const quint32 counts[2] = {quint32(m_rows.size()), quint32(units)};
    if (!writeAll(out, counts, 2) || !writeAll(out, lengths.data(), lengths.size()) ||
        !writeAll(out, m_plain.data(), m_plain.size()))
        return false;
    // A list as loaded holds its titles in list order, one after another:
    // the arrays go out as they are. Rows changed since point anywhere, and
    // their titles are gathered.
    size_t next = 0;
    const bool inOrder = m_text.size() == units &&
                         std::all_of(m_rows.begin(), m_rows.end(), [&next](const Row &row) {
                             const bool follows = row.at == next;
                             next += row.length;
                             return follows;
                         });
    std::vector<char16_t> gathered;
    for (const auto *array : {&m_text, &m_folded}) {
        if (inOrder) {
            if (!writeAll(out, array->data(), units))
                return false;
            continue;
        }
        gathered.clear();
        gathered.reserve(units);
        for (const Row &row : m_rows)
            gathered.insert(gathered.end(), array->data() + row.at, array->data() + row.at + row.length);
        if (!writeAll(out, gathered.data(), gathered.size()))
            return false;
    }
    return true;
}

bool TitleList::readPacked(QIODevice &in)
{
    clear();
    const auto fail = [this] {
        clear();
        trimRoom();
        return false;
    };
    quint32 counts[2];
    if (!readAll(in, counts, 2))
        return fail();
    const size_t rows = counts[0];
    const size_t units = counts[1];
    // Every title and copy must be there before any room is made for them.
    const qint64 left = in.size() - in.pos();
    if (qint64(rows) * 3 + qint64(units) * 4 != left)
        return fail();
    std::vector<quint16> lengths(rows);
    m_plain.resize(rows);
    m_text.resize(units);
    m_folded.resize(units);
    if (!readAll(in, lengths.data(), rows) || !readAll(in, m_plain.data(), rows) ||
        !readAll(in, m_text.data(), units) || !readAll(in, m_folded.data(), units))
        return fail();
    m_rows.resize(rows);
    m_first.resize(rows);
    size_t at = 0;
    for (size_t i = 0; i < rows; ++i) {
        const size_t length = lengths[i];
        if (m_plain[i] > 1 || length > units - at)
            return fail();
        m_rows[i] = Row{quint32(at), quint32(length)};
        m_first[i] = m_plain[i] && length ? m_folded[at] : u'\0';
        at += length;
    }
    return at == units ? true : fail();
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
