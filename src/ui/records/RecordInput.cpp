#include "ui/records/RecordInput.h"

#include "core/Base64.h"
#include "core/catalogue/Catalogue.h"
#include "ui/main/TitleListModel.h"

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
// are all in table.
bool upperCasesTo(const std::vector<char16_t> &table, QStringView title, QStringView upper)
{
    const char16_t *units = title.utf16();
    const qsizetype length = title.size();
    const auto inTable = [&table](char16_t c) { return c < UpperTableSize && table[c]; };
    if (length != upper.size()) {
        // Only a character outside the table changes the length.
        if (std::all_of(units, units + length, inTable))
            return false;
        return title.toString().toUpper() == upper;
    }
    for (qsizetype i = 0; i < length; ++i) {
        if (!inTable(units[i]))
            return title.toString().toUpper() == upper;
        if (table[units[i]] != upper.at(i).unicode())
            return false;  // the units before map one to one: they stay apart here
    }
    return true;
}

// True when some title(i), i < count, is text in any letter case or has text
// as its marked Base64 form.
template <typename Titles>
bool isDuplicate(const QString &text, qsizetype count, const Titles &title)
{
    const QString upper = text.toUpper();
    // A marked form always begins with the marker, so only such a text needs
    // every title encoded.
    const bool marked = text.startsWith(StoredTextMarker);
    const std::vector<char16_t> &table = upperTable();
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView t = title(i);
        if (upperCasesTo(table, t, upper))
            return true;
        if (marked && encodeStoredText(t) == text)
            return true;
    }
    return false;
}

}  // namespace

bool isDuplicateTitle(const QString &text, const QStringList &list)
{
    return isDuplicate(text, list.size(), [&list](qsizetype i) { return QStringView(list.at(i)); });
}

bool isDuplicateTitle(const QString &text, const TitleListModel &list)
{
    return isDuplicate(text, list.count(), [&list](qsizetype i) { return list.titleView(int(i)); });
}

}  // namespace qv
