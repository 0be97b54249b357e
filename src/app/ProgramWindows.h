#pragma once

namespace qv {

class WindowOpeners;

// The windows of the program's areas as the main window opens them; each
// takes the services of the main window it opens over. One for the run.
WindowOpeners &programWindows();

}  // namespace qv
