#pragma once

#include "core/Services.h"

namespace qv {

class MainWindow;

// Registers the screenshot and export commands the main window opens by name:
// "ShowScreenshots", "ListDoubleClick", "AddScreenshot", "PrintRecord",
// "SaveRecord" and "SaveList". The owner passed in is the main window.
void registerScreenshotWindows(Services &services);

// "Скриншот": the viewer for a single screenshot, the picker for several.
void showScreenshots(MainWindow &main, Services &services);
// A double click on a title of the main list.
void openTitleScreenshots(MainWindow &main, Services &services);
// "Добавить скриншот...".
void addScreenshot(MainWindow &main, Services &services);

}  // namespace qv
