#pragma once

#include "core/MessageText.h"

#include <QString>

namespace qv {

// What the windows say when the record they act on has vanished from the
// catalogue since it was read.
inline QString recordGoneText(const QString &title)
{
    return QStringLiteral("Записи «%1» больше нет в базе: её удалила другая программа.")
        .arg(titleInMessage(title));
}

}  // namespace qv
