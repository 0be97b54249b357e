#pragma once

#include <QString>

namespace qv {

// The text without the nine characters file names cannot hold
// (\ / : * ? " < > |). May be empty.
QString safeFileName(const QString &text);

// safeFileName(text) as the name of a visible file in the folder it goes in:
// leading dots, which would hide the file or, alone, name this folder or the
// one above ("..", "."), are written as look-alike full-width dots ("．．").
// May be empty.
QString visibleFileName(const QString &text);

// What the names of a title's screenshot files begin with:
// visibleFileName(title), and for a title with nothing left after cleaning
// ("???") the title in look-alike full-width characters ("？？？").
QString screenshotStem(const QString &title);

}  // namespace qv
