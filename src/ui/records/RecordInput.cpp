#include "ui/records/RecordInput.h"

#include "core/Base64.h"
#include "core/RecordDatabase.h"

#include <algorithm>
#include <vector>

namespace qv {

QString removeLineBreaks(QString text)
{
    text.remove(QChar(13));
    text.remove(QChar(10));
    return text;
}

namespace {

constexpr char16_t UpperTableSize = 0x2500;

// The upper case of each character that upper-cases to one unit, or 0.
// QString::toUpper looks at each character alone, so one upper-casing of
// them all, line breaks between, gives the table.
const std::vector<char16_t> &upperTable()
{
    static const std::vector<char16_t> table = [] {
        QString probe;
        for (char16_t c = 1; c < UpperTableSize; ++c)
            probe += c == u'\n' ? QStringLiteral(" \n") : QString(QChar(c)) + QLatin1Char('\n');
        const QStringList upper = probe.toUpper().split(QLatin1Char('\n'));
        std::vector<char16_t> out(UpperTableSize, u'\0');
        for (char16_t c = 1; c < UpperTableSize && c <= upper.size(); ++c) {
            if (upper.at(c - 1).size() == 1)
                out[c] = upper.at(c - 1).front().unicode();
        }
        out[u'\n'] = u'\n';
        return out;
    }();
    return table;
}

// title.toUpper() == upper, without upper-casing title when its characters
// are all in the table.
bool upperCasesTo(QStringView title, QStringView upper)
{
    const std::vector<char16_t> &table = upperTable();
    const auto inTable = [&table](char16_t c) { return c < UpperTableSize && table[c]; };
    if (title.size() != upper.size()) {
        // Only a character outside the table changes the length.
        if (std::all_of(title.begin(), title.end(), [&](QChar c) { return inTable(c.unicode()); }))
            return false;
        return title.toString().toUpper() == upper;
    }
    for (qsizetype i = 0; i < title.size(); ++i) {
        const char16_t c = title.at(i).unicode();
        if (!inTable(c))
            return title.toString().toUpper() == upper;
        if (table[c] != upper.at(i).unicode())
            return false;  // the units before map one to one: they stay apart here
    }
    return true;
}

}  // namespace

bool IsDuplicateTitle(const QString &text, const QStringList &list)
{
    return IsDuplicateTitle(text, list.size(), [&list](qsizetype i) { return QStringView(list.at(i)); });
}

bool IsDuplicateTitle(const QString &text, qsizetype count,
                      const std::function<QStringView(qsizetype)> &title)
{
    const QString upper = text.toUpper();
    // A marked form always begins with the marker, so only such a text needs
    // every title encoded.
    const bool marked = text.startsWith(StoredTextMarker);
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView t = title(i);
        if (upperCasesTo(t, upper))
            return true;
        if (marked && EncodeStoredText(t) == text)
            return true;
    }
    return false;
}

bool titleTooLong(const QString &title)
{
    // The database counts characters, not UTF-16 units.
    qsizetype count = 0;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (!(title.at(i).isHighSurrogate() && i + 1 < title.size() &&
              title.at(i + 1).isLowSurrogate()))
            ++count;
    }
    return count > MaxTitleLength;
}

}  // namespace qv
