#pragma once

namespace qv {

struct Services;

// Makes the add and edit dialogs available to the main window by name
// ("frmAddNewField", "frmEditItem").
void registerRecordWindows(Services &services);

}  // namespace qv
