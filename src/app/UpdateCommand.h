#pragma once

#include <QString>

class QTextStream;

namespace qv {

class BatchDownloader;
struct CommandLine;

// "quirkvale --update [ADDRESS]": the update run without a window, over all
// nine categories, through the same run, checks and single transaction as the
// update window. Without an address it uses the server the window would
// preselect. A missing catalogue is created first.

// Updates the catalogue of programDir from address. Progress goes to
// progress (phase lines; with a terminal, a bar with counts), the report to
// out. Exit status: 0 when the run finished (nothing new included), 1 when
// some records were not added, 2 when it could not run (the message names
// the address and the cause).
int runUpdateCommand(const QString &address, BatchDownloader &network, QTextStream &out,
                     QTextStream &progress, bool terminal);

// The whole command, in the data folder a start of the program would use,
// writing to the standard output and error.
int runUpdateCommandLine(const CommandLine &command);

}  // namespace qv
