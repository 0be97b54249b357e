#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace qv {

// "quirkvale --find QUERY": the records whose titles or texts hold the
// query's words, one line each (the category's table name, a tab, the title),
// best first, without opening a window.

// Whether the command line asks for it; decided before any window exists.
bool isFindCommand(int argc, const char *const *argv);

// Searches the catalogue of ProgramDir. Exit status: 0 when something was
// found, 1 when nothing was, 2 when the catalogue could not be searched (the
// reason goes to errors).
int runFindCommand(const QString &query, QTextStream &out, QTextStream &errors);

// The whole command from the program's arguments (--dir DIR where given),
// writing to the standard output and error.
int runFindCommandLine(const QStringList &arguments, const QString &executableDir);

}  // namespace qv
