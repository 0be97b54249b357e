#pragma once

#include "core/Services.h"

#include <functional>

namespace qv {

// Registers the windows of this area with the window registry: "frmLogo2",
// "frmAbout", "frmTitles", "Form1" and "frmHiddenPicture".
void registerExtraWindows(Services &services);

// Shows the growing splash; showMain runs once when it closes.
void showSplash(Services &services, std::function<void()> showMain);

}  // namespace qv
