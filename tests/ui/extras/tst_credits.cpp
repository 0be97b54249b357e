#include "Fakes.h"

#include "core/Modules.h"
#include "platform/WindowHelpers.h"
#include "ui/extras/Team.h"
#include "ui/extras/MusicPlayer.h"
#include "ui/extras/CreditsRoll.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace qv;
using namespace Qt::StringLiterals;

class TestCredits : public QObject {
    Q_OBJECT

    test::RecordingPrompter prompter;
    test::RecordingShell shell;
    test::RecordingLauncher launcher;
    Services services{&prompter, &shell, &launcher, nullptr, nullptr};
    std::unique_ptr<test::TempProgramDir> dir;

    std::unique_ptr<CreditsRoll> openRoll()
    {
        auto roll = std::make_unique<CreditsRoll>(services);
        roll->scrollTimer->stop();  // ticks by hand, unless a test restarts it
        roll->show();
        return roll;
    }

private slots:
    // The music comes from the module the build put beside the program.
    void initTestCase() { setModuleDirForTests(QStringLiteral(QV_BUILD_DIR)); }
    void init() { dir = std::make_unique<test::TempProgramDir>(); }
    void cleanup()
    {
        dir.reset();
    }

    void creditsTextHasItsParts()
    {
        const QString text = team::creditsText();
        const QStringList lines = text.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 61);
        QVERIFY(lines.first().startsWith(u"Quirkvale 6.X team ("_s));
        QCOMPARE(text.count(u'\n'), text.count(u"\r\n"_s));  // CR LF only
        const QStringList headings = {u"Программисты:"_s, u"Программисты прошлых версий:"_s,
                                      u"Люди которые внесли свой вклад в развитие программы:"_s,
                                      u"Полезные сайты:"_s, u"Антиблагодарность:"_s};
        int previous = -1;
        for (const QString &heading : headings) {
            const int at = lines.indexOf(heading);
            QVERIFY2(at > previous, qPrintable(heading));
            previous = at;
        }
    }

    void loadsBelowTheScreen()
    {
        auto roll = openRoll();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(roll->windowTitle(), u"О программе"_s);
        QVERIFY(roll->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(roll->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(roll->castHeading->text(), roll->castText->toPlainText());
        QVERIFY(roll->castHeading->text().contains(u"Программисты:"_s));
        QVERIFY(!roll->castText->isVisible());
        QCOMPARE(roll->castFrame->width(), screen.width());
        QCOMPARE(roll->castHeading->width(), screen.width());
        QCOMPARE(roll->castHeading->pos(), QPoint(0, 0));
        QCOMPARE(roll->castFrame->height(), roll->castHeading->height());
        QCOMPARE(roll->castTopTwips(), screen.height() * 15);
        QCOMPARE(roll->castFrame->y(), screen.height());
        // The whole text fits the label at the screen's width.
        QCOMPARE(roll->castHeading->height(), roll->castHeading->heightForWidth(screen.width()));
    }

    void scrollsUpAndRestartsFromBelow()
    {
        auto roll = openRoll();
        const int screenTw = roll->screenHeightTwips();
        const int heightTw = roll->castHeightTwips();
        QVERIFY2(heightTw > screenTw, "the credits are taller than the screen");

        roll->scrollStep();
        QCOMPARE(roll->castTopTwips(), screenTw - 20);
        QCOMPARE(roll->castFrame->y(), tw(screenTw - 20));

        // Up until the bottom edge is more than 200 twips above the screen.
        int ticks = 1;
        while (roll->castTopTwips() != screenTw && ticks < 100000) {
            const int before = roll->castTopTwips();
            roll->scrollStep();
            ++ticks;
            if (roll->castTopTwips() == screenTw) {
                QVERIFY(before - 20 + heightTw < -200);
                QVERIFY(before + heightTw >= -200);
            } else {
                QCOMPARE(roll->castTopTwips(), before - 20);
            }
        }
        QCOMPARE(roll->castTopTwips(), screenTw);
        QCOMPARE(ticks, (screenTw + heightTw + 200) / 20 + 1);
        // And round again.
        roll->scrollStep();
        QCOMPARE(roll->castTopTwips(), screenTw - 20);
    }

    void timerMovesTheStrip()
    {
        auto roll = openRoll();
        QCOMPARE(roll->scrollTimer->interval(), 10);
        const int start = roll->castTopTwips();
        roll->scrollTimer->start();
        QTRY_VERIFY(roll->castTopTwips() <= start - 60);
    }

    void keysThatClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("left arrow") << int(Qt::Key_Left) << false;
        QTest::newRow("right arrow") << int(Qt::Key_Right) << false;
        QTest::newRow("up arrow") << int(Qt::Key_Up) << false;
        QTest::newRow("down arrow") << int(Qt::Key_Down) << false;
        QTest::newRow("shift") << int(Qt::Key_Shift) << false;
        QTest::newRow("letter") << int(Qt::Key_A) << true;
        QTest::newRow("digit") << int(Qt::Key_7) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("enter") << int(Qt::Key_Return) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << true;
    }
    void keysThatClose()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        auto roll = openRoll();
        QVERIFY(roll->player());
        QTest::keyClick(roll.get(), Qt::Key(key));
        QCOMPARE(roll->isVisible(), !closes);
        QCOMPARE(roll->player()->isPlaying(), !closes);
    }

    void clicksClose_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("text") << u"lblCast"_s;
        QTest::newRow("background") << u"frmTitles"_s;
    }
    void clicksClose()
    {
        QFETCH(QString, where);
        auto roll = openRoll();
        // Bring the text into view so that the click lands on it.
        while (roll->castFrame->y() > 10)
            roll->scrollStep();
        QWidget *target = where == u"lblCast"_s ? static_cast<QWidget *>(roll->castHeading)
                                                : static_cast<QWidget *>(roll.get());
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!roll->isVisible());
    }

    void musicPlaysWhileOpenAndStopsOnClose()
    {
        auto roll = openRoll();
        MusicPlayer *player = roll->player();
        QVERIFY(player);
        QVERIFY(player->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(player->framesPlayed() > 0, 3000);
        QTest::keyClick(roll.get(), Qt::Key_Q);
        QVERIFY(!player->isPlaying());

        // A second opening starts the music afresh.
        auto again = openRoll();
        QVERIFY(again->player()->isPlaying());
        QVERIFY(again->player()->framesPlayed() < player->framesPlayed() + 1);
    }

    void runsSilentlyWithoutMusic_data()
    {
        QTest::addColumn<bool>("soundDevice");
        QTest::addColumn<bool>("musicModule");
        QTest::newRow("no sound device") << false << true;
        QTest::newRow("no music module") << true << false;
    }
    void runsSilentlyWithoutMusic()
    {
        QFETCH(bool, soundDevice);
        QFETCH(bool, musicModule);
        const QByteArray old = qgetenv("SDL_AUDIODRIVER");
        if (!soundDevice)
            qputenv("SDL_AUDIODRIVER", "no-such-driver");
        QTemporaryDir noModules;
        if (!musicModule)
            setModuleDirForTests(noModules.path());
        {
            auto roll = openRoll();
            QCOMPARE(roll->player() != nullptr, musicModule);
            QVERIFY(!roll->player() || !roll->player()->isPlaying());
            const int top = roll->castTopTwips();
            roll->scrollStep();
            QCOMPARE(roll->castTopTwips(), top - 20);
            QTest::keyClick(roll.get(), Qt::Key_Escape);
            QVERIFY(!roll->isVisible());
        }
        qputenv("SDL_AUDIODRIVER", old);
        setModuleDirForTests(QStringLiteral(QV_BUILD_DIR));
        QVERIFY(prompter.calls.isEmpty());
    }

    void modalOverTheOwner()
    {
        QWidget owner;
        owner.show();
        bool modal = false;
        QTimer::singleShot(0, &owner, [&] {
            if (auto *roll = owner.findChild<CreditsRoll *>()) {
                modal = roll->isModal() && roll->isVisible();
                QTest::keyClick(roll, Qt::Key_Z);
            }
        });
        showCredits(services, &owner);
        QVERIFY(modal);
        QVERIFY(!owner.findChild<CreditsRoll *>());
    }
};

QTEST_MAIN(TestCredits)
#include "tst_credits.moc"
