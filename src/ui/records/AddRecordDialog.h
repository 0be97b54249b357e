#pragma once

#include "ui/records/RecordDialog.h"

namespace qv {

// The dialog in which the user types a new record for the category that the
// main window shows. Made afresh for each opening.
class AddRecordDialog final : public RecordDialog {
    Q_OBJECT

public:
    AddRecordDialog(Services &services, MainWindow &main);

    void addRecord();
};

}  // namespace qv
