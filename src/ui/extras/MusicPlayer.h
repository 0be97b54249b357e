#pragma once

// What the credits roll and the music module (quirkvale-music: libopenmpt and
// SDL2) share. The interface is header-only, so the module links none of the
// program.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qv {

// Loops a tracker module on the sound device (see TrackerPlayer).
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    // Starts the music from its beginning; false (and silence) when there is
    // no sound device or the module did not load.
    virtual bool play() = 0;
    // Ends the music and releases the device. Safe to call at any time.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Frames handed to the sound device since the last play().
    virtual std::uint64_t framesPlayed() const = 0;
};

namespace music_module {

// Changed with every change to MusicPlayer or to the factory, so that a
// module of another build is refused rather than called the wrong way.
inline constexpr int Interface = 1;

// extern "C" MusicPlayer *quirkvale_music_create(int interface, const char
// *bytes, std::size_t size): a player of the tracker module in bytes (copied;
// the caller owns the player), or null when interface is not the module's.
inline constexpr char FactorySymbol[] = "quirkvale_music_create";
using Factory = MusicPlayer *(*)(int interface, const char *bytes, std::size_t size);

}  // namespace music_module

// A player of moduleBytes from the music module, or null when the module is
// missing or unusable: the credits then roll silently, as without a sound
// device.
std::unique_ptr<MusicPlayer> openMusicPlayer(const QByteArray &moduleBytes);

}  // namespace qv
