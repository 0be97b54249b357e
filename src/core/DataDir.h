#pragma once

#include <QString>

namespace qv {

// The folder that holds the catalogue and its companions (programDir):
// explicitDir when given (--dir); else the executable's folder when it already
// holds Quirkvale.dat or Options.ini and the user may write there (a portable
// copy); else userDataDir, the user's own data location. The result is an
// absolute path; nothing is created here.
QString chooseProgramDir(const QString &explicitDir, const QString &executableDir,
                         const QString &userDataDir);

// Where Language.ini is read from: programDir's own copy when there is one,
// else the copy installed with the program (AppState::sharedDataDir), else
// programDir's path (missing, which the language code reports).
QString languageFilePath();

}  // namespace qv
