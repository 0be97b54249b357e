#include "app/WindowSystem.h"

namespace qv {

namespace {

bool choosesPlatform(const QStringList &arguments)
{
    // Qt takes its options with one dash or two, the value apart or after "=".
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        for (const QString &option : {QStringLiteral("-platform"), QStringLiteral("--platform")}) {
            if (arg == option || arg.startsWith(option + QLatin1Char('=')))
                return true;
        }
    }
    return false;
}

}  // namespace

QByteArray preferredQtPlatform(const QProcessEnvironment &environment,
                               const QStringList &arguments)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() ||
        choosesPlatform(arguments))
        return {};
    const bool wayland =
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland");
    const bool xwayland = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    if (!wayland || !xwayland)
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

bool preferXWayland(const QStringList &arguments)
{
    const QByteArray platform =
        preferredQtPlatform(QProcessEnvironment::systemEnvironment(), arguments);
    return !platform.isEmpty() && qputenv("QT_QPA_PLATFORM", platform);
}

}  // namespace qv
