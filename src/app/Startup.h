#pragma once

#include "core/Services.h"

#include <QString>
#include <QStringList>

class QApplication;

namespace qv {

// ProgramDir from the command line ("--dir DIR") or the executable's folder.
QString programDirFromArguments(const QStringList &arguments, const QString &executableDir);

// Makes sure the record database exists, telling the user when it had to be
// created. False when the program cannot go on (the message was shown).
bool ensureDatabase(Prompter &prompter);

// Registers every window the main window opens by name.
void registerWindows(Services &services);

// The whole start-up; returns the exit code of the event loop.
int runProgram(QApplication &application);

}  // namespace qv
