// The main window at twice the scale on a 1280x1024 screen, which offers
// 640x512 logical pixels to a window of 825x524.
#include "MainControls.h"
#include "MainFixture.h"

#include "ui/controls/AnimatedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QScreen>
#include <QTemporaryDir>

using namespace qv;
using test::MainFixture;

class tst_MainScale : public QObject {
    Q_OBJECT

private slots:
    void screenIsTheSmallOne()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 640, 512));
    }

    void leftColumnIsOnTheScreen_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("full layout") << false;
        QTest::newRow("compact layout") << true;
    }
    void leftColumnIsOnTheScreen()
    {
        QFETCH(bool, compact);
        MainFixture f;
        if (compact)
            writeOption(QStringLiteral("Compact"), QStringLiteral("1"));
        MainWindow &main = f.load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(main.frameGeometry().topLeft(), screen.topLeft());
        // Every command of the window's left edge can be reached: the column's
        // buttons and box in the full layout, the button back to it in the
        // compact one.
        const test::MainControls ui(main);
        QList<QWidget *> commands;
        if (compact) {
            commands.append(ui.fullLayoutButton());
        } else {
            for (AnimatedButton *button : ui.buttonColumn()->findChildren<AnimatedButton *>())
                commands.append(button);
            commands.append(ui.onTopCheck());
        }
        QVERIFY(commands.size() >= 1);
        for (QWidget *command : commands) {
            const QRect onScreen(command->mapToGlobal(QPoint(0, 0)), command->size());
            QVERIFY2(screen.contains(onScreen), qPrintable(command->objectName()));
        }
    }
};

int main(int argc, char *argv[])
{
    // The offscreen platform takes its screens from a file.
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280,)"
                   R"( "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    tst_MainScale test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainscale.moc"
