#pragma once

// What the program and its network module (quirkvale-network, the libcurl
// downloads) share: header-only, so the module links none of the program.

#include "core/Downloader.h"

namespace qv {

// Both download interfaces in one object.
class Downloads : public Downloader, public BatchDownloader {};

namespace network_module {

// Changed with every change to the classes above or to the factory, so that a
// module of another build is refused rather than called the wrong way.
inline constexpr int Interface = 3;

// extern "C" Downloads *quirkvale_network_create(int interface): a new
// downloader (the caller owns it), or null when interface is not the module's.
inline constexpr char FactorySymbol[] = "quirkvale_network_create";
using Factory = Downloads *(*)(int interface);

}  // namespace network_module

}  // namespace qv
