#include "ui/options/OptionsWindows.h"

#include "core/Services.h"
#include "platform/WindowRegistry.h"
#include "ui/options/OptionsDialog.h"

namespace qv {

void registerOptionsWindows(Services &services)
{
    Services *s = &services;
    registerWindow(QStringLiteral("frmOptions"), [s](QWidget *owner) {
        // Loaded afresh at each opening and gone when it closes.
        OptionsDialog dialog(*s, owner);
        dialog.load();
        dialog.exec();
    });
}

}  // namespace qv
