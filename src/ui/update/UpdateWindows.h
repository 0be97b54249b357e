#pragma once

namespace qv {

struct Services;

// Makes the update window openable by name ("frmUpdate") from the main window.
void registerUpdateWindows(Services &services);

}  // namespace qv
