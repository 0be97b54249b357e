#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qv {

// Where a window whose outer rectangle (frame included) is outer goes to lie
// on the available area: moved back so that its top-left corner and as much
// of the rest as fits are inside. A window larger than the area keeps its
// top-left corner there, where its title bar and first controls are.
QPoint keptOnArea(const QRect &outer, const QRect &available);

// The top-left corner of a window of outer size centred on the available
// area and kept on it.
QPoint centredOnArea(const QSize &outer, const QRect &available);

// The available area (the screen less its panels) of the screen a window
// appears on: its owner's screen, else its own, else the primary one. Empty
// when there is no screen at all.
QRect availableAreaFor(const QWidget *window);

// Centres a top-level window on its screen's available area, kept on it.
// Before the window is first shown its frame is not known yet and its
// client size stands in for it.
void centreOnScreen(QWidget *window);

}  // namespace qv
