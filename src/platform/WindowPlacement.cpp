#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qv {

QPoint keptOnArea(const QRect &outer, const QRect &available)
{
    // The far edges first: when the window is larger than the area, the near
    // edges win and its top-left corner stays reachable.
    int x = std::min(outer.x(), available.x() + available.width() - outer.width());
    int y = std::min(outer.y(), available.y() + available.height() - outer.height());
    x = std::max(x, available.x());
    y = std::max(y, available.y());
    return {x, y};
}

QPoint centredOnArea(const QSize &outer, const QRect &available)
{
    const QPoint centred(available.x() + (available.width() - outer.width()) / 2,
                         available.y() + (available.height() - outer.height()) / 2);
    return keptOnArea(QRect(centred, outer), available);
}

QRect availableAreaFor(const QWidget *window)
{
    if (!window)
        return {};
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen *screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void centreOnScreen(QWidget *window)
{
    const QRect area = availableAreaFor(window);
    if (!window || area.isEmpty())
        return;
    window->move(centredOnArea(window->frameGeometry().size(), area));
}

}  // namespace qv
