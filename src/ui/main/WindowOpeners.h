#pragma once

namespace qv {

class MainWindow;

// What the main window opens that belongs to other areas of the program. The
// main window links none of them: start-up implements this over the areas'
// own calls, and tests put in recorders. Each window is opened over main,
// modal unless said otherwise.
class WindowOpeners {
public:
    virtual ~WindowOpeners() = default;

    // The add dialog for the category main shows.
    virtual void openAddRecord(MainWindow &main) = 0;
    // The edit dialog, filled from main's selected title and record view.
    virtual void openEditRecord(MainWindow &main) = 0;
    virtual void openOptions(MainWindow &main) = 0;
    virtual void openUpdate(MainWindow &main) = 0;
    virtual void openAbout(MainWindow &main) = 0;
    // The search in the records' texts.
    virtual void openTextSearch(MainWindow &main) = 0;

    // The selected title's screenshots: the viewer for one, the picker for several.
    virtual void showScreenshots(MainWindow &main) = 0;
    // A double click on a title: its screenshots, found through the search box.
    virtual void openTitleScreenshots(MainWindow &main) = 0;
    // A picture chosen by the user copied in as a screenshot of the selected title.
    virtual void addScreenshot(MainWindow &main) = 0;

    // The hidden windows behind words typed into the search box, not modal.
    virtual void openProcessTool(MainWindow &main) = 0;
    virtual void openFernGrove(MainWindow &main) = 0;
};

}  // namespace qv
