#pragma once

// Stands in for the windows of other areas that the main window opens: each
// request is recorded by the window's layout name (or the command's), and
// onOpen runs with it, for a test that looks at the main window then or opens
// a real window in its place.

#include "ui/main/WindowOpeners.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qv::test {

class RecordingWindows final : public WindowOpeners {
public:
    QStringList opened;  // in order
    std::function<void(const QString &name, MainWindow &main)> onOpen;

    void openAddRecord(MainWindow &main) override { record("frmAddNewField", main); }
    void openEditRecord(MainWindow &main) override { record("frmEditItem", main); }
    void openOptions(MainWindow &main) override { record("frmOptions", main); }
    void openUpdate(MainWindow &main) override { record("frmUpdate", main); }
    void openAbout(MainWindow &main) override { record("frmAbout", main); }
    void openTextSearch(MainWindow &main) override { record("frmSearch", main); }
    void showScreenshots(MainWindow &main) override { record("ShowScreenshots", main); }
    void openTitleScreenshots(MainWindow &main) override { record("ListDoubleClick", main); }
    void addScreenshot(MainWindow &main) override { record("AddScreenshot", main); }
    void openProcessTool(MainWindow &main) override { record("Form1", main); }
    void openFernGrove(MainWindow &main) override { record("frmLogo2", main); }

private:
    void record(const char *name, MainWindow &main)
    {
        opened.append(QString::fromLatin1(name));
        if (onOpen)
            onOpen(opened.constLast(), main);
    }
};

}  // namespace qv::test
