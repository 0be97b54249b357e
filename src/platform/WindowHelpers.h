#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace qv {

class Prompter;
class Shell;

// Sizes in the window layouts are given in twips; 15 twips are one pixel.
constexpr int tw(int twips) { return (twips * 2 + 15) / 30; }
// A rectangle given in twips, in pixels.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

// The small 8.25-point sans face the layouts were drawn for ("MS Sans
// Serif"), or where it is missing one about as wide, so captions fit their boxes.
QFont classicFont();

// Whether this platform can give a window its own opacity (stands in for the
// old "OS" = "Windows_NT" test). Tests may switch it off.
bool transparencyAvailable();
void setTransparencyAvailable(bool available);
// Whether this platform lets a window keep itself above the others (Wayland
// leaves that to the compositor). Tests may switch it off.
bool topmostAvailable();
void setTopmostAvailable(bool available);

// Clamps level to 125..255 and applies it as the window's opacity. When the
// platform refuses, one message box with the error text (prompter may be null).
void setWindowAlpha(QWidget *window, int level, Prompter *prompter = nullptr);
int clampAlpha(int level);
// Topmost band on or off, keeping position, size and visibility.
void setTopmost(QWidget *window);
void clearTopmost(QWidget *window);
// Starts reading the program icon on a thread of its own: finding its image
// format and decoding it take a few milliseconds the first window would
// otherwise wait for.
void preloadProgramIcon();
// The program icon for the window and, with alsoOwner, its top-level owner.
void setProgramIcon(QWidget *window, const QString &iconName = QStringLiteral("AAA"),
                    bool alsoOwner = true);
// Opens target through the shell; failures are not reported.
void shellOpen(Shell &shell, const QString &target, int showCommand, QWidget *owner);

// The look routine of a window: opacity from TraspLevel, topmost when OnTop.
void applyLook(QWidget *window, Prompter *prompter = nullptr);

}  // namespace qv
