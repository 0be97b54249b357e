#include "ui/update/UpdateWindows.h"

#include "platform/WindowRegistry.h"
#include "ui/update/UpdateWindow.h"

namespace qv {

void registerUpdateWindows(Services &services)
{
    registerWindow(QStringLiteral("frmUpdate"), [&services](QWidget *owner) {
        // Loaded afresh at each opening, modal over its opener.
        UpdateWindow window(services, owner);
        window.exec();
    });
}

}  // namespace qv
