#include "ui/search/SearchWindows.h"

#include "platform/WindowRegistry.h"
#include "ui/main/frmMain.h"
#include "ui/search/frmSearch.h"

namespace qv {

void registerSearchWindows(Services &services)
{
    registerWindow(QStringLiteral("frmSearch"), [&services](QWidget *) {
        if (frmMain *main = mainWindow()) {
            frmSearch dialog(services, *main);
            dialog.exec();
        }
    });
}

}  // namespace qv
