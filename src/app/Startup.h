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

// Registers every window the main window opens by name.
void registerWindows(Services &services);

// Start-up up to the event loop: program-wide state, the catalogue of
// services (which must be set), and the splash or the main window. False
// when the program must end.
bool startProgram(Services &services);

// The data folder of this run: explicitDir (--dir) when given, else the one
// chooseProgramDir picks. Needs the application object.
QString programDirFor(const QString &explicitDir);

// The whole program with the data in explicitDir (--dir) or the folder
// chooseProgramDir picks when it is empty; returns the exit code.
int runProgram(QApplication &application, const QString &explicitDir);

}  // namespace qv
