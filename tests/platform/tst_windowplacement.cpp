#include "platform/WindowPlacement.h"

#include <QTest>

using namespace qv;

class tst_WindowPlacement : public QObject {
    Q_OBJECT

private slots:
    // Qt works in logical pixels: a screen of so many device pixels at a
    // scale factor offers its size divided by the factor.
    void centredAndKeptOnTheScreen_data()
    {
        QTest::addColumn<QRect>("available");  // device pixels
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("window");  // logical pixels, frame included
        QTest::addColumn<QPoint>("expected");
        const QSize main(825, 524);  // the main window's full layout
        QTest::newRow("1280x1024 at 1: centred") << QRect(0, 0, 1280, 1024) << 1.0 << main
                                                 << QPoint(227, 250);
        QTest::newRow("1280x1024 at 1.5: still fits, centred")
            << QRect(0, 0, 1280, 1024) << 1.5 << main << QPoint(14, 79);
        QTest::newRow("1280x1024 at 2: larger both ways, top-left on the screen")
            << QRect(0, 0, 1280, 1024) << 2.0 << main << QPoint(0, 0);
        QTest::newRow("1920x1080 at 2: too wide only")
            << QRect(0, 0, 1920, 1080) << 2.0 << QSize(1000, 300) << QPoint(0, 120);
        QTest::newRow("1920x1080 at 2: too tall only")
            << QRect(0, 0, 1920, 1080) << 2.0 << QSize(500, 600) << QPoint(230, 0);
        QTest::newRow("exactly the screen's size")
            << QRect(0, 0, 1650, 1048) << 2.0 << main << QPoint(0, 0);
        QTest::newRow("panels at the top and left")
            << QRect(64, 32, 1856, 1048) << 1.0 << main << QPoint(579, 294);
        QTest::newRow("panel at the top, window too tall: below the panel")
            << QRect(0, 56, 1280, 968) << 2.0 << main << QPoint(0, 28);
        QTest::newRow("second screen to the right at 2")
            << QRect(1920, 0, 1280, 1024) << 2.0 << main << QPoint(960, 0);
        QTest::newRow("second screen to the left at 2")
            << QRect(-1280, 0, 1280, 1024) << 2.0 << main << QPoint(-640, 0);
    }
    void centredAndKeptOnTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(qreal, scale);
        QFETCH(QSize, window);
        QFETCH(QPoint, expected);
        const QRect logical(QPoint(qRound(available.x() / scale), qRound(available.y() / scale)),
                            QSize(qRound(available.width() / scale),
                                  qRound(available.height() / scale)));
        QCOMPARE(centredOnArea(window, logical), expected);
    }

    void movedBackOntoTheScreen_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QPoint>("expected");
        // On a 1024x768 area with a 30-pixel panel at the top.
        QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QPoint(100, 100);
        QTest::newRow("out on the right and bottom, fits")
            << QRect(900, 700, 400, 300) << QPoint(624, 468);
        QTest::newRow("off the left and under the panel") << QRect(-50, 10, 400, 300)
                                                           << QPoint(0, 30);
        QTest::newRow("larger, out to the right and below")
            << QRect(500, 600, 2000, 1000) << QPoint(0, 30);
    }
    void movedBackOntoTheScreen()
    {
        QFETCH(QRect, outer);
        QFETCH(QPoint, expected);
        QCOMPARE(keptOnArea(outer, QRect(0, 30, 1024, 738)), expected);
    }
};

QTEST_APPLESS_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
