#include "ui/options/OptionsWindows.h"

#include "core/Services.h"
#include "ui/options/OptionsDialog.h"

namespace qv {

void openOptionsDialog(Services &services, QWidget *owner)
{
    // Loaded afresh at each opening and gone when it closes.
    OptionsDialog dialog(services, owner);
    dialog.load();
    dialog.exec();
}

}  // namespace qv
