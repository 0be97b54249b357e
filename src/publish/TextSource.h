#pragma once

#include "publish/Publisher.h"

namespace qv::publish {

// A catalogue kept as text for people to edit: a folder with one UTF-8 file
// per table, named like the table ("Games.txt"), all nine present. In a file,
// a line "== title" begins a record (blanks around the title do not count) and the lines up to the next such line are
// its text (blank lines at its end left out; each line ends with CR LF). A
// text line that begins with "\" loses that one character, so "\== " and "\\"
// begin a line with "== " or "\". Before the first record only blank lines
// and "#" notes may stand.
//
// On failure out is empty and error tells which file and line.
bool readTextCatalogue(const QString &folder, Catalogue &out, QString &error);

}  // namespace qv::publish
