#include "app/CommandLine.h"
#include "app/FindCommand.h"
#include "app/Startup.h"
#include "app/UpdateCommand.h"
#include "app/WindowSystem.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Read before QApplication, so that --help, --version, --find and
    // --update work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const qv::CommandLine command = qv::parseCommandLine(arguments);
    if (command.action == qv::CommandLine::Action::Find) {
        QCoreApplication application(argc, argv);
        return qv::runFindCommandLine(command);
    }
    // Never handed over to a program running on the same folder, nor needing one.
    if (command.action == qv::CommandLine::Action::Update) {
        QCoreApplication application(argc, argv);
        return qv::runUpdateCommandLine(command);
    }
    if (command.action != qv::CommandLine::Action::Run)
        return qv::answerCommandLine(command);
    const bool platformChosen = qv::preferXWayland(arguments);
    QApplication application(argc, argv);
    if (platformChosen)
        qunsetenv("QT_QPA_PLATFORM");
    return qv::runProgram(application, command.dir, command.joinsRunningProgram());
}
