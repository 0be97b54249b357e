#include "app/ProgramFront.h"

#include <QApplication>
#include <QWidget>

namespace qv {

namespace {

void bringForward(QWidget *window)
{
    if (!window || !window->isVisible())
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

QWidget *firstShownWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            return window;
    }
    return nullptr;
}

}  // namespace

void bringProgramToFront(QWidget *mainWindow)
{
    QWidget *window = mainWindow && mainWindow->isVisible() ? mainWindow : firstShownWindow();
    bringForward(window);
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window)
        bringForward(modal);
}

}  // namespace qv
