#pragma once

#include "ui/extras/MusicPlayer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

namespace openmpt {
class module;
}

namespace qv {

// Loops a tracker module through the sound device on an audio thread of its
// own. Nothing here ever reports a failure to the user: without a sound
// device, or with a module that does not load, playing is simply silent.
class TrackerPlayer final : public MusicPlayer {
public:
    static constexpr int SampleRate = 48000;

    explicit TrackerPlayer(const QByteArray &moduleBytes);
    // Loads the module from a file or resource path (":/music/credits.xm").
    static std::unique_ptr<TrackerPlayer> fromFile(const QString &path);
    ~TrackerPlayer() override;
    TrackerPlayer(const TrackerPlayer &) = delete;
    TrackerPlayer &operator=(const TrackerPlayer &) = delete;

    bool isLoaded() const { return m_module != nullptr; }

    // Opens the sound device and starts the module from its beginning; returns
    // at once. False (and silence) when there is no device or no module.
    bool play() override;
    // Ends the audio thread and releases the device. Safe to call at any time.
    void stop() override;
    bool isPlaying() const override { return m_device != 0; }

    // Back to the first row, with no notes still ringing.
    void restart();
    // Renders exactly frames stereo frames (interleaved floats) at rate,
    // looping the module; whatever the module cannot give is silence. Used by
    // the audio thread; tests call it directly while not playing.
    void render(float *out, std::size_t frames, int rate = SampleRate);

    // Frames handed to the sound device since the last play().
    std::uint64_t framesPlayed() const override { return m_framesPlayed.load(); }

private:
    static void audioCallback(void *self, std::uint8_t *stream, int length);

    QByteArray m_bytes;
    std::ostream m_silentLog{nullptr};  // the decoder's chatter goes nowhere
    std::unique_ptr<openmpt::module> m_module;
    std::uint32_t m_device = 0;  // SDL_AudioDeviceID
    bool m_audioInitialised = false;
    std::atomic<std::uint64_t> m_framesPlayed{0};
};

}  // namespace qv
