#include "ui/records/RecordInput.h"

#include "core/Base64.h"
#include "core/RecordDatabase.h"


namespace qv {

QString removeLineBreaks(QString text)
{
    text.remove(QChar(13));
    text.remove(QChar(10));
    return text;
}

bool IsDuplicateTitle(const QString &text, const QStringList &list)
{
    const QString upper = text.toUpper();
    // A marked form always begins with the marker, so only such a text needs
    // every title encoded.
    const bool marked = text.startsWith(StoredTextMarker);
    for (const QString &t : list) {
        if (t.toUpper() == upper)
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
