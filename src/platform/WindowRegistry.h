#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qv {

// Windows and commands that the main window starts but does not link against
// (the dialogs of other areas). Start-up registers them; a name nobody
// registered does nothing.
using WindowOpener = std::function<void(QWidget *owner)>;

void registerWindow(const QString &name, WindowOpener opener);
bool openWindow(const QString &name, QWidget *owner);
bool hasWindow(const QString &name);
void clearWindows();

}  // namespace qv
