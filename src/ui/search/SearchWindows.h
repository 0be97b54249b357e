#pragma once

namespace qv {

struct Services;

// Makes the search in the texts available to the main window by name
// ("frmSearch").
void registerSearchWindows(Services &services);

}  // namespace qv
