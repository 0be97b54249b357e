#include "ui/extras/TrackerPlayer.h"

#include <QtTest>

#include <cmath>
#include <csignal>
#include <vector>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

struct Level {
    double rms = 0;
    double peak = 0;
};

Level measure(const std::vector<float> &samples, std::size_t from = 0)
{
    Level level;
    double sum = 0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        level.peak = std::max(level.peak, double(std::fabs(samples[i])));
    }
    const std::size_t n = samples.size() - from;
    level.rms = n ? std::sqrt(sum / n) : 0;
    return level;
}

std::vector<float> renderFrames(TrackerPlayer &player, std::size_t frames, int rate)
{
    std::vector<float> out(frames * 2);
    player.render(out.data(), frames, rate);
    return out;
}

// Runs with SDL_AUDIODRIVER set to driver, restored afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const QByteArray &driver)
        : m_old(qgetenv("SDL_AUDIODRIVER"))
        , m_had(qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
    {
        qputenv("SDL_AUDIODRIVER", driver);
    }
    ~AudioDriver()
    {
        if (m_had)
            qputenv("SDL_AUDIODRIVER", m_old);
        else
            qunsetenv("SDL_AUDIODRIVER");
    }

private:
    QByteArray m_old;
    bool m_had;
};

}  // namespace

class TestTrackerPlayer : public QObject {
    Q_OBJECT

private slots:
    void creditsModuleRendersAudibleStereo()
    {
        auto player = TrackerPlayer::fromFile(u":/music/credits.xm"_s);
        QVERIFY(player->isLoaded());
        const std::vector<float> out = renderFrames(*player, TrackerPlayer::SampleRate, 48000);
        const Level level = measure(out);
        QVERIFY2(level.rms > 0.02, qPrintable(QString::number(level.rms)));
        QVERIFY(level.peak <= 1.0);
        // Both channels carry sound (the instruments are panned, not mono copies).
        double left = 0, right = 0, difference = 0;
        for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
            left += std::fabs(out[i]);
            right += std::fabs(out[i + 1]);
            difference += std::fabs(out[i] - out[i + 1]);
        }
        QVERIFY(left > 0 && right > 0 && difference > 0);
    }

    void renderFillsExactlyTheFramesAsked_data()
    {
        QTest::addColumn<int>("frames");
        QTest::newRow("less than one chunk") << 100;
        QTest::newRow("one chunk and a bit") << 1500;
        QTest::newRow("several chunks, ragged end") << 5000;
    }
    void renderFillsExactlyTheFramesAsked()
    {
        // The decoder fills whatever count it is given: a request that is not
        // a whole number of chunks must not write past its end.
        QFETCH(int, frames);
        auto player = TrackerPlayer::fromFile(u":/music/credits.xm"_s);
        constexpr float Guard = 12345.0f;
        constexpr int GuardFrames = 2048;
        std::vector<float> out((frames + GuardFrames) * 2, Guard);
        player->render(out.data(), frames, 48000);
        for (int i = frames * 2; i < int(out.size()); ++i)
            QCOMPARE(out[i], Guard);
        QVERIFY(out[frames * 2 - 1] != Guard);
    }

    void restartBeginsAtTheTop()
    {
        auto player = TrackerPlayer::fromFile(u":/music/credits.xm"_s);
        const std::vector<float> first = renderFrames(*player, 4096, 48000);
        renderFrames(*player, 30000, 48000);
        const std::vector<float> later = renderFrames(*player, 4096, 48000);
        QVERIFY(later != first);
        player->restart();
        QVERIFY(renderFrames(*player, 4096, 48000) == first);
    }

    void loopsPastTheEndOfTheSong()
    {
        // The song lasts under a minute; a low rate keeps this quick.
        auto player = TrackerPlayer::fromFile(u":/music/credits.xm"_s);
        constexpr int Rate = 8000;
        renderFrames(*player, 60 * Rate, Rate);
        const Level level = measure(renderFrames(*player, 2 * Rate, Rate));
        QVERIFY2(level.rms > 0.02, qPrintable(QString::number(level.rms)));
    }

    void brokenModuleIsSilent()
    {
        TrackerPlayer player(QByteArray("Extended Module: but nothing more"));
        QVERIFY(!player.isLoaded());
        const std::vector<float> out = renderFrames(player, 1000, 48000);
        QCOMPARE(measure(out).peak, 0.0);
        QVERIFY(!player.play());
        QVERIFY(!player.isPlaying());
    }

    void playsOnItsOwnThreadUntilStopped()
    {
        AudioDriver driver("dummy");
        auto player = TrackerPlayer::fromFile(u":/music/credits.xm"_s);
        QVERIFY(player->play());
        QVERIFY(player->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(player->framesPlayed() > 4096, 3000);
        player->stop();
        QVERIFY(!player->isPlaying());
        const auto played = player->framesPlayed();
        QTest::qWait(60);
        QCOMPARE(player->framesPlayed(), played);

        // Playing again starts the count (and the song) afresh.
        QVERIFY(player->play());
        QVERIFY(player->framesPlayed() < played);
        player->stop();
        player->stop();  // a second stop is harmless
    }

    void leavesTheProgramsSignalsAlone()
    {
        AudioDriver driver("dummy");
        struct sigaction before {};
        sigaction(SIGINT, nullptr, &before);
        auto player = TrackerPlayer::fromFile(u":/music/credits.xm"_s);
        QVERIFY(player->play());
        struct sigaction during {};
        sigaction(SIGINT, nullptr, &during);
        player->stop();
        QVERIFY(during.sa_handler == before.sa_handler);
    }

    void noSoundDeviceMeansSilenceAtOnce()
    {
        AudioDriver driver("no-such-driver");
        auto player = TrackerPlayer::fromFile(u":/music/credits.xm"_s);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!player->play());
        QVERIFY(!player->isPlaying());
        QVERIFY(timer.elapsed() < 2000);
        player->stop();
    }
};

QTEST_GUILESS_MAIN(TestTrackerPlayer)
#include "tst_trackerplayer.moc"
