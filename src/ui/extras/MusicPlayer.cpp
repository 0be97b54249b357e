#include "ui/extras/MusicPlayer.h"

#include "core/Modules.h"
#include "core/Logging.h"

namespace qv {

std::unique_ptr<MusicPlayer> openMusicPlayer(const QByteArray &moduleBytes)
{
    // QV_MUSIC_MODULE, the module's file name, comes from src/CMakeLists.txt.
    const ModuleSymbol factory =
        loadModuleSymbol(QStringLiteral(QV_MUSIC_MODULE), music_module::FactorySymbol);
    if (!factory) {
        qCWarning(qvUi).noquote() << "The credits play without music:" << factory.error;
        return nullptr;
    }
    std::unique_ptr<MusicPlayer> player(reinterpret_cast<music_module::Factory>(factory.function)(
        music_module::Interface, moduleBytes.constData(), std::size_t(moduleBytes.size())));
    if (!player)
        qCWarning(qvUi) << "The credits play without music: the music module refused the song";
    return player;
}

}  // namespace qv
