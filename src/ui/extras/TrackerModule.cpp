// The music module's one entry: the tracker player behind the shared
// interface (ui/extras/MusicPlayer.h).

#include "ui/extras/MusicPlayer.h"
#include "ui/extras/TrackerPlayer.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT qv::MusicPlayer *quirkvale_music_create(int interface, const char *bytes,
                                                                 std::size_t size)
{
    static_assert(std::is_same_v<decltype(&quirkvale_music_create), qv::music_module::Factory>);
    if (interface != qv::music_module::Interface)
        return nullptr;
    return new qv::TrackerPlayer(QByteArray(bytes, qsizetype(size)));
}
