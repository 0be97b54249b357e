#include "ui/search/SearchWindows.h"

#include "platform/WindowRegistry.h"
#include "ui/main/MainWindow.h"
#include "ui/search/TextSearchWindow.h"

namespace qv {

void registerSearchWindows(Services &services)
{
    registerWindow(QStringLiteral("frmSearch"), [&services](QWidget *) {
        if (MainWindow *main = mainWindow()) {
            TextSearchWindow dialog(services, *main);
            dialog.exec();
        }
    });
}

}  // namespace qv
