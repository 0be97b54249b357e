#include "ui/extras/ExtraWindows.h"

#include "ui/extras/SplashWindow.h"

namespace qv {

void showSplash(Services &services, std::function<void()> showMain)
{
    auto *splash = new SplashWindow(services, std::move(showMain));
    splash->show();
}

}  // namespace qv
