#include "core/MessageText.h"

namespace qv {

QString titleInMessage(const QString &title)
{
    QString shown = title.size() > MessageTitleLength ? title.left(MessageTitleLength - 1) : title;
    // Half of a surrogate pair is no character.
    if (shown.size() < title.size() && !shown.isEmpty() && shown.back().isHighSurrogate())
        shown.chop(1);
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    if (shown.size() < title.size()) {
        while (shown.endsWith(QLatin1Char(' ')))
            shown.chop(1);
        shown += QChar(0x2026);
    }
    return shown;
}

}  // namespace qv
