#include "app/ProgramWindows.h"

#include "ui/extras/AboutWindow.h"
#include "ui/extras/ProcessTool.h"
#include "ui/extras/SplashPictureWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/WindowOpeners.h"
#include "ui/options/OptionsWindows.h"
#include "ui/records/RecordWindows.h"
#include "ui/screenshots/ScreenshotWindows.h"
#include "ui/search/SearchWindows.h"
#include "ui/update/UpdateWindows.h"

namespace qv {

namespace {

class ProgramWindows final : public WindowOpeners {
public:
    void openAddRecord(MainWindow &main) override { openAddRecordDialog(main.services(), main); }
    void openEditRecord(MainWindow &main) override
    {
        openEditRecordDialog(main.services(), main);
    }
    void openOptions(MainWindow &main) override { openOptionsDialog(main.services(), &main); }
    void openUpdate(MainWindow &main) override { openUpdateWindow(main.services(), &main); }
    void openAbout(MainWindow &main) override { showAbout(main.services(), &main); }
    void openTextSearch(MainWindow &main) override { qv::openTextSearch(main.services(), main); }

    void showScreenshots(MainWindow &main) override { qv::showScreenshots(main, main.services()); }
    void openTitleScreenshots(MainWindow &main) override
    {
        qv::openTitleScreenshots(main, main.services());
    }
    void addScreenshot(MainWindow &main) override { qv::addScreenshot(main, main.services()); }

    void openProcessTool(MainWindow &main) override { showProcessTool(main.services()); }
    void openFernGrove(MainWindow &) override { showFernGrove(); }
};

}  // namespace

WindowOpeners &programWindows()
{
    static ProgramWindows windows;
    return windows;
}

}  // namespace qv
