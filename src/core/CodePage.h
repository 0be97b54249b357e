#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// The program's single-byte code page, Windows-1251. A character the code page
// lacks becomes "?".
QByteArray toAnsi(QStringView text);
QString fromAnsi(QByteArrayView bytes);

}  // namespace qv
