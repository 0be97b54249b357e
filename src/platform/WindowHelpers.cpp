#include "platform/WindowHelpers.h"

#include "core/Services.h"
#include "core/Settings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>
#include <QWindow>

#include <future>
#include <optional>

namespace qv {

namespace {
bool onWayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

bool &transparencyFlag()
{
    // Wayland gives clients no say over a window's opacity; the other Qt
    // platforms (the offscreen test platform included) keep and apply it.
    static bool available = !onWayland();
    return available;
}

bool &topmostFlag()
{
    // Nor over its stacking: a stays-on-top hint is silently dropped there.
    static bool available = !onWayland();
    return available;
}

// A missing picture gives an empty image, and the windows an empty icon, as
// a missing resource always did.
QImage readProgramIcon() { return QImage(QStringLiteral(":/icons/app.png")); }

// Read once and kept for every window; only the GUI thread touches it.
struct ProgramIcon {
    std::future<QImage> reading;
    std::optional<QIcon> icon;
};

ProgramIcon &programIcon()
{
    // Never destroyed, so no pixmap outlives the application.
    static auto *icon = new ProgramIcon;
    return *icon;
}

QIcon theProgramIcon()
{
    ProgramIcon &p = programIcon();
    if (!p.icon) {
        const QImage image = p.reading.valid() ? p.reading.get() : readProgramIcon();
        p.icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    }
    return *p.icon;
}

void setStaysOnTop(QWidget *window, bool on)
{
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow *handle = window->windowHandle()) {
        // In place: setWindowFlags would re-create the native window, hiding
        // it, moving it and ending a dialog's modal run.
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window->setWindowFlags(flags);  // nothing on screen yet to disturb
    }
}
}  // namespace

QFont classicFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans")});
    font.setPointSizeF(8.25);
    return font;
}

bool transparencyAvailable() { return transparencyFlag(); }
void setTransparencyAvailable(bool available) { transparencyFlag() = available; }
bool topmostAvailable() { return topmostFlag(); }
void setTopmostAvailable(bool available) { topmostFlag() = available; }

int clampAlpha(int level)
{
    if (level > 255)
        level = 255;
    if (level < 125)
        level = 125;
    return level;
}

void setWindowAlpha(QWidget *window, int level, Prompter *prompter)
{
    level = clampAlpha(level);
    if (!transparencyAvailable() || !window)
        return;
    window->setWindowOpacity(level / 255.0);
    // Opacity is kept in 8 bits, so a level reads back within 1/255.
    if (qAbs(window->windowOpacity() - level / 255.0) > 1.5 / 255.0 && prompter) {
        prompter->message(window,
                          QStringLiteral("Не удалось задать прозрачность окна") +
                              QStringLiteral(" Source : ") + QStringLiteral("Quirkvale"),
                          QStringLiteral("Quirkvale"), MsgIcon::None, MsgButtons::Ok);
    }
}

void setTopmost(QWidget *window) { setStaysOnTop(window, true); }
void clearTopmost(QWidget *window) { setStaysOnTop(window, false); }

void preloadProgramIcon()
{
    ProgramIcon &p = programIcon();
    if (p.icon || p.reading.valid())
        return;
    p.reading = std::async(std::launch::async, readProgramIcon);
    // A program that ends before its first window ends the reading first.
    qAddPostRoutine([] {
        if (programIcon().reading.valid())
            programIcon().reading.wait();
    });
}

void setProgramIcon(QWidget *window, const QString &iconName, bool alsoOwner)
{
    Q_UNUSED(iconName);  // every window asks for the one application icon
    if (!window)
        return;
    const QIcon icon = theProgramIcon();
    if (alsoOwner) {
        QWidget *owner = window;
        while (owner->parentWidget())
            owner = owner->parentWidget()->window();
        if (owner != window)
            owner->setWindowIcon(icon);
    }
    window->setWindowIcon(icon);
}

void shellOpen(Shell &shell, const QString &target, int showCommand, QWidget *owner)
{
    shell.open(target, showCommand, owner);  // failures are not reported
}

void applyLook(QWidget *window, Prompter *prompter)
{
    setWindowAlpha(window, iniInt16(readOption(QStringLiteral("TraspLevel"), QStringLiteral("255"))),
                   prompter);
    if (iniTruthOr(readOption(QStringLiteral("OnTop"), QStringLiteral("False")), false))
        setTopmost(window);
}

}  // namespace qv
