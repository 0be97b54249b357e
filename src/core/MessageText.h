#pragma once

#include <QString>

namespace qv {

// About as many characters of a title as a message box shows.
inline constexpr qsizetype MessageTitleLength = 60;

// A title as a message shows it: on one line (line breaks and other control
// characters become blanks), and cut to MessageTitleLength characters, the
// last of them "…", when longer. Titles come from servers and other programs
// too, and a box with 10,000 characters runs off the screen.
QString titleInMessage(const QString &title);

}  // namespace qv
