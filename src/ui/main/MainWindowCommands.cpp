// The window's commands as its buttons, list menu and keys run them: those
// of its own, and those it hands to the windows of other areas.
#include "ui/main/MainWindow.h"

#include "core/Settings.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/SaveAndPrint.h"
#include "ui/main/WindowOpeners.h"

namespace qv {

void MainWindow::addRecord() { m_windows.openAddRecord(*this); }

// The commands on the selected record first look whether another program
// changed the catalogue, so that they act on the record as it is now.
void MainWindow::editRecord()
{
    if (catchUpWithCatalogue() != CatchUp::Gone)
        m_windows.openEditRecord(*this);
}

void MainWindow::printRecord()
{
    if (catchUpWithCatalogue() != CatchUp::Gone)
        printSelectedRecord(*this);
}

void MainWindow::saveRecord()
{
    if (catchUpWithCatalogue() != CatchUp::Gone)
        saveSelectedRecord(*this);
}

void MainWindow::saveTitleList() { saveShownTitles(*this); }

void MainWindow::showScreenshots() { m_windows.showScreenshots(*this); }

void MainWindow::addScreenshot() { m_windows.addScreenshot(*this); }

void MainWindow::goToSite()
{
    shellOpen(*m_services.shell, QStringLiteral("http://") + selectedTitle(), 2, this);
}

void MainWindow::findInTexts() { m_windows.openTextSearch(*this); }

void MainWindow::openOptions() { m_windows.openOptions(*this); }

void MainWindow::openUpdate() { m_windows.openUpdate(*this); }

void MainWindow::openAbout() { m_windows.openAbout(*this); }

void MainWindow::chooseCompactLayout(bool compact)
{
    setCompactLayout(compact);
    writeOptionOrWarn(QStringLiteral("Compact"), compact ? QStringLiteral("1") : QStringLiteral("0"));
}

void MainWindow::disableRecordButtons()
{
    m_editButton->setEnabled(false);
    m_printButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
}

void MainWindow::editSelectedOrDisable()
{
    if (selectedRow() < 0)
        disableRecordButtons();
    else
        editRecord();
}

void MainWindow::deleteSelectedOrDisable()
{
    if (selectedRow() < 0)
        disableRecordButtons();
    else
        deleteSelected();
}

}  // namespace qv
