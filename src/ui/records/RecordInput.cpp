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

}  // namespace qv
