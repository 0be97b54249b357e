#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// Program-wide state shared by the windows. One instance for the run;
// tests reset it and point programDir at a temporary folder.
struct AppState {
    QStringList categoryTables;  // creation order, set first at start-up
    QString currentTable;        // category shown in the main window
    QString selectedTitle;       // title last selected in the main list
    QString versionShort;        // "6.0"
    QString versionFull;         // "6.0.670"
    QString programDir;          // the data folder: --dir, a portable copy's, or the user's
    QString sharedDataDir;       // read-only files installed with the program; may be empty
    QString screenshotPath;      // shared by the screenshot picker and viewer
    bool openedFromPicker = false;
};

AppState &app();

// Back to the state before start-up, with programDir set to dir.
void resetAppState(const QString &programDir = QString());

// The build passes the project version of CMakeLists.txt, the one place it is kept.
constexpr int VersionMajor = QV_VERSION_MAJOR;
constexpr int VersionMinor = QV_VERSION_MINOR;
constexpr int VersionRevision = QV_VERSION_PATCH;

// programDir joined with a relative tail such as "Options.ini" or "ScreenShots/".
QString programPath(const QString &tail);
// programPath("Quirkvale.dat"): the file of the catalogue the program opens.
QString databasePath();

// True when an ordinary, visible file matches path; the last component may hold
// the wildcards * and ?. Letter case is ignored.
bool fileExists(const QString &path);

}  // namespace qv
