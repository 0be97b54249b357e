#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// What the command line asks for. Help, Version, Find, Update and Error are
// answered on the terminal before any window (or display connection) exists.
struct CommandLine {
    enum class Action { Run, Help, Version, Find, Update, Error };
    Action action = Action::Run;
    QString dir;      // --dir DIR, empty when not given
    QString query;    // --find QUERY
    QString address;  // --update [ADDRESS], empty when not given
    QString error;    // what was wrong, for Error

    // Whether this start is one program per catalogue: it comes to a program
    // already running on its data folder instead of opening another, and
    // later starts come to it. Only the plain start is; the answers on the
    // terminal and the commands run without a window never are.
    bool joinsRunningProgram() const { return action == Action::Run; }
};

// arguments include the program name first, as argv has it.
CommandLine parseCommandLine(const QStringList &arguments);

QString usageText();
QString versionText();  // "Quirkvale 6.0.670"

// Prints the answer for Help, Version or Error and gives the exit status
// (0, or 2 for a wrong command line).
int answerCommandLine(const CommandLine &command);

}  // namespace qv
