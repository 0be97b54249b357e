#include "ui/records/RecordWindows.h"

#include "platform/WindowRegistry.h"
#include "ui/main/frmMain.h"
#include "ui/records/frmAddNewField.h"
#include "ui/records/frmEditItem.h"

#include <QWidget>

namespace qv {

namespace {

frmMain *ownerMain(QWidget *owner)
{
    if (owner)
        if (auto *main = qobject_cast<frmMain *>(owner->window()))
            return main;
    return mainWindow();
}

}  // namespace

void registerRecordWindows(Services &services)
{
    registerWindow(QStringLiteral("frmAddNewField"), [&services](QWidget *owner) {
        if (frmMain *main = ownerMain(owner)) {
            frmAddNewField dialog(services, *main);
            dialog.exec();
        }
    });
    registerWindow(QStringLiteral("frmEditItem"), [&services](QWidget *owner) {
        if (frmMain *main = ownerMain(owner))
            openEditItem(services, *main);
    });
}

}  // namespace qv
