#include "app/FindCommand.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (qv::isFindCommand(argc, argv)) {  // answers without a window or a display
        QCoreApplication application(argc, argv);
        return qv::runFindCommandLine(QCoreApplication::arguments(),
                                      QCoreApplication::applicationDirPath());
    }
    QApplication application(argc, argv);
    return qv::runProgram(application);
}
