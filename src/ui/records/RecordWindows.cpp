#include "ui/records/RecordWindows.h"

#include "ui/main/MainWindow.h"
#include "ui/records/AddRecordDialog.h"
#include "ui/records/EditRecordDialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {

void openAddRecordDialog(Services &services, MainWindow &main)
{
    AddRecordDialog dialog(services, main);
    dialog.exec();
}

void openEditRecordDialog(Services &services, MainWindow &main)
{
    EditRecordDialog dialog(services, main);
    dialog.showRecord(main.selectedTitle(), main.shownRecordText());
    dialog.exec();
}

}  // namespace qv
