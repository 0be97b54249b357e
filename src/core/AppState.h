#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// Program-wide state shared by the windows. One instance for the run;
// tests reset it and point ProgramDir at a temporary folder.
struct AppState {
    QStringList CategoryTables;  // creation order, set first at start-up
    QString CurrentTable;        // category shown in the main window
    QString SelectedTitle;       // title last selected in the main list
    QString VersionShort;        // "6.0"
    QString VersionFull;         // "6.0.670"
    QString ProgramDir;          // the data folder: --dir, a portable copy's, or the user's
    QString SharedDataDir;       // read-only files installed with the program; may be empty
    QString ScreenshotPath;      // shared by the screenshot picker and viewer
    bool OpenedFromPicker = false;
};

AppState &app();

// Back to the state before start-up, with ProgramDir set to dir.
void resetAppState(const QString &programDir = QString());

// The build passes the project version of CMakeLists.txt, the one place it is kept.
constexpr int VersionMajor = QV_VERSION_MAJOR;
constexpr int VersionMinor = QV_VERSION_MINOR;
constexpr int VersionRevision = QV_VERSION_PATCH;

// ProgramDir joined with a relative tail such as "Options.ini" or "ScreenShots/".
QString programPath(const QString &tail);

// True when an ordinary, visible file matches path; the last component may hold
// the wildcards * and ?. Letter case is ignored.
bool FileExists(const QString &path);

}  // namespace qv
