#include "ui/records/RecordWindows.h"

#include "platform/WindowRegistry.h"
#include "ui/main/MainWindow.h"
#include "ui/records/AddRecordDialog.h"
#include "ui/records/EditRecordDialog.h"

#include <QWidget>

namespace qv {

namespace {

MainWindow *ownerMain(QWidget *owner)
{
    if (owner)
        if (auto *main = qobject_cast<MainWindow *>(owner->window()))
            return main;
    return mainWindow();
}

}  // namespace

void registerRecordWindows(Services &services)
{
    registerWindow(QStringLiteral("frmAddNewField"), [&services](QWidget *owner) {
        if (MainWindow *main = ownerMain(owner)) {
            AddRecordDialog dialog(services, *main);
            dialog.exec();
        }
    });
    registerWindow(QStringLiteral("frmEditItem"), [&services](QWidget *owner) {
        if (MainWindow *main = ownerMain(owner))
            openEditRecordDialog(services, *main);
    });
}

}  // namespace qv
