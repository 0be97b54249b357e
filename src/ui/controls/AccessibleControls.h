#pragma once

namespace qv {

// Tells screen readers what the program's own controls are: the drawn button
// a push button named by its caption with a press action, a link label a
// link, and a window built on a plain widget a window. The controls call it
// when they are made; later calls do nothing.
void installAccessibleControls();

}  // namespace qv
