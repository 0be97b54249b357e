#pragma once

#include <QColor>
#include <QPointer>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace qv::extras {

// The screen a window of this area appears on (the primary one).
QRect screenRect();
// Top-left corner that centres a window of size (pixels) on the screen, less
// its panels, and keeps it on the screen when it is larger.
QPoint centredOnScreen(const QSize &size);
// Colours written as &H00BBGGRR& in the window layouts.
inline QColor bgr(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
// Text colour of a label (its palette's WindowText).
void setTextColour(QWidget *widget, const QColor &colour);
QColor textColour(const QWidget *widget);
void setBackground(QWidget *widget, const QColor &colour);
// The old 8.25-point dialog fonts: 11 pixels high at 96 dpi.
QFont dialogFont(const QString &family, bool bold = false);

// &H80000006&, the system's window-frame colour: a dark grey.
inline const QColor WindowFrameColour{0x64, 0x64, 0x64};
// &H80000002&, the system's active title bar colour.
inline const QColor ActiveTitleColour{0x99, 0xB4, 0xD1};

// Borderless, without a taskbar button: the hidden picture windows.
inline constexpr Qt::WindowFlags PictureWindowFlags = Qt::SplashScreen | Qt::FramelessWindowHint;

// Shows the one instance held in window, bringing an open one forward.
template <typename Window> Window *showSingle(QPointer<Window> &window)
{
    if (window) {
        window->show();
        window->raise();
        return window;
    }
    window = new Window;
    window->show();
    return window;
}

inline const QString AppTitle = QStringLiteral("Quirkvale");

}  // namespace qv::extras
