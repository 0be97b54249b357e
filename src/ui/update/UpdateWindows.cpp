#include "ui/update/UpdateWindows.h"

#include "ui/update/UpdateWindow.h"

namespace qv {

void openUpdateWindow(Services &services, QWidget *owner)
{
    // Loaded afresh at each opening, modal over its opener.
    UpdateWindow window(services, owner);
    window.exec();
}

}  // namespace qv
