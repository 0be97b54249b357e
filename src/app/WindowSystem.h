#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace qv {

// The program places its windows itself, keeps them on top and makes them
// transparent: X11 lets a program do all three, Wayland none. In a Wayland
// session that offers XWayland it therefore asks Qt for X11 first, with
// Wayland as the fallback should X11 fail. The value for QT_QPA_PLATFORM, or
// empty to leave Qt's own choice (also whenever the user made one, by
// QT_QPA_PLATFORM or -platform).
QByteArray preferredQtPlatform(const QProcessEnvironment &environment,
                               const QStringList &arguments);

// Sets QT_QPA_PLATFORM to that choice; call before the application object
// exists. arguments include the program name first. True when it was set:
// unset it again once the application object is made, so that the programs
// this one starts (a browser, a file manager) choose for themselves.
bool preferXWayland(const QStringList &arguments);

}  // namespace qv
