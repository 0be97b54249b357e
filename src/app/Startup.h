#pragma once

#include "core/Services.h"

#include <QString>
#include <QStringList>

#include <functional>

class QApplication;

namespace qv {

class Catalogue;
class CataloguePreparation;

// Makes sure the file of catalogue exists, telling the user when it had to
// be created, and is ready. False when the program cannot go on (the user
// was told why). With prepared, the check and upgrade are the ones it ran.
bool ensureDatabase(Catalogue &catalogue, Prompter &prompter,
                    CataloguePreparation *prepared = nullptr);

// Start-up up to the event loop: program-wide state, the catalogue of
// services (which must be set), and the splash or the main window. False
// when the program must end.
bool startProgram(Services &services);

// The data folder of this run: explicitDir (--dir) when given, else the one
// chooseProgramDir picks. Needs the application object.
QString programDirFor(const QString &explicitDir);

// The folder of the read-only files installed with the program (Language.ini,
// the starter catalogue), found relative to the executable.
QString installedSharedDataDir();

// The whole program with the data in explicitDir (--dir) or the folder
// chooseProgramDir picks when it is empty; returns the exit code. With
// joinRunningProgram a program already running on that folder is brought to
// the front instead, and this one is the program later starts come to.
int runProgram(QApplication &application, const QString &explicitDir,
               bool joinRunningProgram = false);

}  // namespace qv
