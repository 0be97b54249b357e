#include "app/Startup.h"

#include <QApplication>

namespace qv {

QString programDirFromArguments(const QStringList &arguments, const QString &executableDir)
{
    const int at = arguments.indexOf(QStringLiteral("--dir"));
    if (at >= 0 && at + 1 < arguments.size())
        return arguments.at(at + 1);
    return executableDir;
}

int runProgram(QApplication &application)
{
    return application.exec();
}

}  // namespace qv
