// The network module's one entry: the libcurl downloader behind the shared
// interface (update/NetworkModule.h).

#include "update/CurlDownloader.h"
#include "update/NetworkModule.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT qv::Downloads *quirkvale_network_create(int interface)
{
    static_assert(std::is_same_v<decltype(&quirkvale_network_create), qv::network_module::Factory>);
    if (interface != qv::network_module::Interface)
        return nullptr;
    return new qv::CurlDownloader;
}
