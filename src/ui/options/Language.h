#pragma once

class QWidget;

namespace qv {

class Prompter;

// Checks and repairs the option Lang and, in the slang language, sets the
// texts of the window (found by its objectName and its controls' objectNames)
// from Language.ini. Every window with slang texts calls it last in its load.
void ApplyLanguage(QWidget *window, Prompter &prompter);

}  // namespace qv
