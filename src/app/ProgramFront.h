#pragma once

class QWidget;

namespace qv {

// Brings the program to the front for a later start on its folder: the main
// window (or, before it is shown, the window that is), restored when
// minimised, raised and activated; a modal dialog open over it comes on top,
// since it holds the input.
void bringProgramToFront(QWidget *mainWindow);

}  // namespace qv
