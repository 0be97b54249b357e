#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace qv {

class Catalogue;
struct CommandLine;

// "quirkvale --find QUERY": the records whose titles or texts hold the
// query's words, one line each (the category's table name, a tab, the title),
// best first, without opening a window.

// Searches catalogue. Exit status: 0 when something was found, 1 when
// nothing was, 2 when the catalogue could not be searched (the reason goes
// to errors).
int runFindCommand(Catalogue &catalogue, const QString &query, QTextStream &out,
                   QTextStream &errors);

// The whole command, in the data folder a start of the program would use,
// writing to the standard output and error.
int runFindCommandLine(const CommandLine &command);

}  // namespace qv
