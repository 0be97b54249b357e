#pragma once

namespace qv {

struct Services;

// Registers the windows of this area by name: "frmOptions", modal and owned
// by the window that opens it. services must outlive the registrations.
void registerOptionsWindows(Services &services);

}  // namespace qv
