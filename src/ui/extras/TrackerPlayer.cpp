#include "ui/extras/TrackerPlayer.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <libopenmpt/libopenmpt.hpp>

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

// Its own category: the module links none of the program's libraries.
Q_LOGGING_CATEGORY(qvMusic, "qv.ui.music", QtInfoMsg)

// libopenmpt renders at most this many frames per call; the last chunk of a
// request is cut to what is left, because the decoder always fills the whole
// count it is given.
constexpr std::size_t ChunkFrames = 1024;
}  // namespace

TrackerPlayer::TrackerPlayer(const QByteArray &moduleBytes)
    : m_bytes(moduleBytes)
{
    restart();
}

std::unique_ptr<TrackerPlayer> TrackerPlayer::fromFile(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    return std::make_unique<TrackerPlayer>(bytes);
}

TrackerPlayer::~TrackerPlayer() { stop(); }

void TrackerPlayer::restart()
{
    // A fresh module is the only sure way back to silence and the first row.
    m_module.reset();
    if (m_bytes.isEmpty())
        return;
    try {
        m_module = std::make_unique<openmpt::module>(m_bytes.constData(),
                                                     static_cast<std::size_t>(m_bytes.size()),
                                                     m_silentLog);
        m_module->set_repeat_count(-1);  // loop for ever
    } catch (...) {
        m_module.reset();
    }
}

void TrackerPlayer::render(float *out, std::size_t frames, int rate)
{
    std::size_t done = 0;
    if (m_module) {
        try {
            while (done < frames) {
                const std::size_t chunk = std::min(ChunkFrames, frames - done);
                const std::size_t got =
                    m_module->read_interleaved_stereo(rate, chunk, out + 2 * done);
                if (got == 0)
                    break;
                done += got;
            }
        } catch (...) {
            // A decoder failure mid-song ends the music, not the program.
        }
    }
    if (done < frames)
        std::memset(out + 2 * done, 0, (frames - done) * 2 * sizeof(float));
}

void TrackerPlayer::audioCallback(void *self, std::uint8_t *stream, int length)
{
    auto *player = static_cast<TrackerPlayer *>(self);
    const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
    player->render(reinterpret_cast<float *>(stream), frames, SampleRate);
    player->m_framesPlayed += frames;
}

bool TrackerPlayer::play()
{
    stop();
    restart();
    m_framesPlayed = 0;
    if (!m_module)
        return false;
    // Audio brings up SDL's event layer, which would otherwise take over
    // SIGINT and SIGTERM from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qCWarning(qvMusic) << "No sound for the credits:" << SDL_GetError();
        return false;
    }
    m_audioInitialised = true;

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &TrackerPlayer::audioCallback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: the callback renders exactly this format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        qCWarning(qvMusic) << "No sound device for the credits:" << SDL_GetError();
        stop();
        return false;
    }
    m_device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void TrackerPlayer::stop()
{
    if (m_device != 0) {
        // Closing waits for the callback to return and ends the audio thread.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_audioInitialised) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioInitialised = false;
    }
}

}  // namespace qv
