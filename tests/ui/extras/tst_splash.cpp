#include "Fakes.h"
#include "OffscreenWarnings.h"

#include "core/Settings.h"
#include "ui/extras/ExtraWindows.h"
#include "ui/extras/SplashPictureWindow.h"
#include "ui/extras/SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace qv;
using namespace Qt::StringLiterals;
using Picture = SplashPictureWindow::Picture;

class TestSplash : public QObject {
    Q_OBJECT

    test::RecordingPrompter prompter;
    test::RecordingShell shell;
    test::RecordingLauncher launcher;
    Services services{&prompter, &shell, &launcher, nullptr, nullptr};
    std::unique_ptr<test::TempProgramDir> dir;

    // Bringing an open window forward warns on the headless platform.
    QPoint screenCentre() const { return QGuiApplication::primaryScreen()->geometry().center(); }

    static void closeExtras()
    {
        for (const auto picture : {Picture::FernGrove, Picture::HatchedEgg})
            if (SplashPictureWindow *window = SplashPictureWindow::instance(picture))
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }
    void init() { dir = std::make_unique<test::TempProgramDir>(); }
    void cleanup()
    {
        closeExtras();
        dir.reset();
    }

    void growsStepByStepToExactlyFullSize()
    {
        int handovers = 0;
        QPointer<SplashWindow> splash = new SplashWindow(services, [&] { ++handovers; });
        splash->growTimer->stop();  // driven by hand below
        QCOMPARE(splash->sizeTwips(), QSize(0, 0));

        for (int tick = 1; tick <= 24; ++tick) {
            splash->growStep();
            const QSize size = splash->sizeTwips();
            QCOMPARE(size.width(), 250 * tick);
            QCOMPARE(size.height(), std::min(150 * tick, 3000));
            // Centred on every step (within the rounding of one pixel).
            QVERIFY(qAbs(splash->geometry().center().x() - screenCentre().x()) <= 1);
            QVERIFY(qAbs(splash->geometry().center().y() - screenCentre().y()) <= 1);
            QCOMPARE(splash->closeTimer->isActive(), tick == 24);
        }
        QCOMPARE(splash->size(), QSize(400, 200));

        // Later ticks only re-centre; nothing grows past the full size.
        splash->growStep();
        QCOMPARE(splash->sizeTwips(), QSize(6000, 3000));
        QCOMPARE(handovers, 0);

        splash->closeWhenGrown();
        QCOMPARE(handovers, 1);
        QTRY_VERIFY(splash.isNull());  // closed and gone
    }

    void runsByItselfAndHandsOverOnce()
    {
        QSize sizeAtHandover;
        int handovers = 0;
        QPointer<SplashWindow> splash;
        splash = new SplashWindow(services, [&] {
            ++handovers;
            if (splash)
                sizeAtHandover = splash->size();
        });
        splash->show();
        QTRY_COMPARE_WITH_TIMEOUT(handovers, 1, 5000);
        QCOMPARE(sizeAtHandover, QSize(400, 200));
        QTRY_VERIFY(splash.isNull());
        QCOMPARE(handovers, 1);
    }

    void clickOnPictureHandsOverAtOnce()
    {
        int handovers = 0;
        QPointer<SplashWindow> splash = new SplashWindow(services, [&] { ++handovers; });
        splash->show();
        QTest::mouseClick(splash->picture, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(handovers, 1);
        QTRY_VERIFY(splash.isNull());
        QCOMPARE(handovers, 1);
    }

    void hotSpotOpensTheHiddenPictures()
    {
        int handovers = 0;
        QPointer<SplashWindow> splash = new SplashWindow(services, [&] { ++handovers; });
        splash->show();
        QTest::mouseClick(splash->hotSpot, Qt::LeftButton);
        QPointer<SplashPictureWindow> two = SplashPictureWindow::instance(Picture::FernGrove);
        QVERIFY(two && two->isVisible());
        QCOMPARE(two->size(), QSize(473, 255));
        QVERIFY(qAbs(two->geometry().center().x() - screenCentre().x()) <= 1);

        // The splash closes by itself as usual; the picture stays open.
        QTRY_COMPARE_WITH_TIMEOUT(handovers, 1, 5000);
        QTRY_VERIFY(splash.isNull());
        QVERIFY(two && two->isVisible());

        QTest::mouseClick(two, Qt::LeftButton);
        QPointer<SplashPictureWindow> three = SplashPictureWindow::instance(Picture::HatchedEgg);
        QVERIFY(three && three->isVisible());
        QCOMPARE(three->size(), QSize(475, 318));
        QVERIFY(!two->windowIcon().isNull());
        QTest::mouseClick(three, Qt::LeftButton);
        QTRY_VERIFY(two.isNull() && three.isNull());
    }

    void hatchedEggClosesWhenFernGroveIsAlreadyGone()
    {
        QPointer<SplashPictureWindow> two = showFernGrove();
        QTest::mouseClick(two, Qt::LeftButton);
        QPointer<SplashPictureWindow> three = SplashPictureWindow::instance(Picture::HatchedEgg);
        two->close();
        QTRY_VERIFY(two.isNull());
        QTest::mouseClick(three, Qt::LeftButton);
        QTRY_VERIFY(three.isNull());
    }

    void showingAgainKeepsOneInstance()
    {
        QPointer<SplashPictureWindow> first = showFernGrove();
        QVERIFY(first && first->isVisible());
        QCOMPARE(SplashPictureWindow::instance(Picture::FernGrove), first.data());
        QCOMPARE(showFernGrove(), first.data());
    }

    void growsWithTheWindowLook()
    {
        writeOption(u"TraspLevel"_s, u"125"_s);
        writeOption(u"OnTop"_s, u"1"_s);
        QPointer<SplashWindow> splash = new SplashWindow(services, [] {});
        QVERIFY(qAbs(splash->windowOpacity() - 125 / 255.0) <= 1.5 / 255);
        QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!splash->windowIcon().isNull());
        splash->close();
        QTRY_VERIFY(splash.isNull());
    }

    void showSplashStartsTheGrowth()
    {
        bool shown = false;
        showSplash(services, [&] { shown = true; });
        QTRY_VERIFY_WITH_TIMEOUT(shown, 5000);
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
