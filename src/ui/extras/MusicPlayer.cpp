#include "ui/extras/MusicPlayer.h"

#include "core/Modules.h"

namespace qv {

std::unique_ptr<MusicPlayer> openMusicPlayer(const QByteArray &moduleBytes)
{
    // QV_MUSIC_MODULE, the module's file name, comes from src/CMakeLists.txt.
    const ModuleSymbol factory =
        loadModuleSymbol(QStringLiteral(QV_MUSIC_MODULE), music_module::FactorySymbol);
    if (!factory)
        return nullptr;
    return std::unique_ptr<MusicPlayer>(reinterpret_cast<music_module::Factory>(factory.function)(
        music_module::Interface, moduleBytes.constData(), std::size_t(moduleBytes.size())));
}

}  // namespace qv
