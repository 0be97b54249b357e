#include "app/WindowSystem.h"

#include <QTest>

using namespace qv;

class tst_WindowSystem : public QObject {
    Q_OBJECT

private slots:
    void xwaylandIsPreferred_data()
    {
        QTest::addColumn<QStringList>("environment");  // NAME=value
        QTest::addColumn<QStringList>("arguments");    // after the program name
        QTest::addColumn<QByteArray>("platform");
        const QByteArray xFirst = "xcb;wayland";
        QTest::newRow("X11 session: Qt's own choice")
            << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QStringList() << QByteArray();
        QTest::newRow("Wayland with XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << QStringList() << xFirst;
        QTest::newRow("Wayland told by the session type only")
            << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:1"} << QStringList() << xFirst;
        QTest::newRow("Wayland without XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}
            << QStringList() << QByteArray();
        QTest::newRow("an empty DISPLAY is no XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY="} << QStringList()
            << QByteArray();
        QTest::newRow("no display at all") << QStringList() << QStringList() << QByteArray();
        QTest::newRow("the user's QT_QPA_PLATFORM")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}
            << QStringList() << QByteArray();
        QTest::newRow("-platform VALUE")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
            << QStringList{"--dir", "d", "-platform", "wayland"} << QByteArray();
        QTest::newRow("--platform=VALUE")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
            << QStringList{"--platform=wayland"} << QByteArray();
        QTest::newRow("a folder named like the option is no choice")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
            << QStringList{"--dir=-platform"} << xFirst;
    }
    void xwaylandIsPreferred()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, platform);
        QProcessEnvironment env;
        for (const QString &pair : environment)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        QCOMPARE(preferredQtPlatform(env, QStringList{"quirkvale"} + arguments), platform);
    }
};

QTEST_APPLESS_MAIN(tst_WindowSystem)
#include "tst_windowsystem.moc"
