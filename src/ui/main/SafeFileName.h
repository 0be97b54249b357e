#pragma once

#include <QString>

namespace qv {

// The text without the nine characters file names cannot hold
// (\ / : * ? " < > |). May be empty.
QString safeFileName(const QString &text);

// What the names of a title's screenshot files begin with: safeFileName(title),
// kept visible. A title with nothing left after cleaning ("???") is written
// with look-alike full-width characters ("？？？"), and leading dots, which
// would hide the file, as full-width dots; every other title keeps its name.
QString screenshotStem(const QString &title);

}  // namespace qv
