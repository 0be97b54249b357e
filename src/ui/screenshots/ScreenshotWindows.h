#pragma once

#include "core/Services.h"

namespace qv {

class MainWindow;

// The screenshot commands of the main window; their windows open over it.

// "Скриншот": the viewer for a single screenshot, the picker for several.
void showScreenshots(MainWindow &main, Services &services);
// A double click on a title of the main list.
void openTitleScreenshots(MainWindow &main, Services &services);
// "Добавить скриншот...".
void addScreenshot(MainWindow &main, Services &services);

}  // namespace qv
