#pragma once

#include "ui/records/RecordDialog.h"

namespace qv {

// The dialog in which the user changes the record selected in the main
// window; the opener fills both boxes.
class EditRecordDialog final : public RecordDialog {
    Q_OBJECT

public:
    EditRecordDialog(Services &services, MainWindow &main);

    void saveRecord();
};

}  // namespace qv
