#include "ui/extras/ExtraWindows.h"

#include "platform/WindowRegistry.h"
#include "ui/extras/Form1.h"
#include "ui/extras/frmAbout.h"
#include "ui/extras/frmLogo.h"
#include "ui/extras/frmTitles.h"

using namespace Qt::StringLiterals;

namespace qv {

void registerExtraWindows(Services &services)
{
    Services *s = &services;
    registerWindow(u"frmLogo2"_s, [](QWidget *) { showLogo2(); });
    registerWindow(u"frmAbout"_s, [s](QWidget *owner) { showAbout(*s, owner); });
    registerWindow(u"frmTitles"_s, [s](QWidget *owner) { showCredits(*s, owner); });
    registerWindow(u"Form1"_s, [s](QWidget *) { showForm1(*s); });
    registerWindow(u"frmHiddenPicture"_s, [](QWidget *) { showHiddenPicture(); });
}

void showSplash(Services &services, std::function<void()> showMain)
{
    auto *splash = new frmLogo(services, std::move(showMain));
    splash->show();
}

}  // namespace qv
