#include "ui/extras/ExtraWindows.h"

#include "platform/WindowRegistry.h"
#include "ui/extras/HiddenPictureWindow.h"
#include "ui/extras/ProcessTool.h"
#include "ui/extras/AboutWindow.h"
#include "ui/extras/SplashPictureWindow.h"
#include "ui/extras/SplashWindow.h"
#include "ui/extras/CreditsRoll.h"

using namespace Qt::StringLiterals;

namespace qv {

void registerExtraWindows(Services &services)
{
    Services *s = &services;
    registerWindow(u"frmLogo2"_s, [](QWidget *) { showFernGrove(); });
    registerWindow(u"frmAbout"_s, [s](QWidget *owner) { showAbout(*s, owner); });
    registerWindow(u"frmTitles"_s, [s](QWidget *owner) { showCredits(*s, owner); });
    registerWindow(u"Form1"_s, [s](QWidget *) { showProcessTool(*s); });
    registerWindow(u"frmHiddenPicture"_s, [](QWidget *) { showHiddenPicture(); });
}

void showSplash(Services &services, std::function<void()> showMain)
{
    auto *splash = new SplashWindow(services, std::move(showMain));
    splash->show();
}

}  // namespace qv
