#pragma once

#include <QString>

namespace qv {

// The text without the nine characters file names cannot hold
// (\ / : * ? " < > |); screenshot files are named from it. May be empty.
QString SafeFileName(const QString &text);

}  // namespace qv
