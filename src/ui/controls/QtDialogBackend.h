#pragma once

#include "ui/controls/DialogBackend.h"

namespace qv {

// The system's file and print dialogs through QFileDialog and QPrintDialog.
class QtDialogBackend final : public DialogBackend {
public:
    int fileDialog(const FileDialogRequest &request, QString &chosenPath,
                   qint32 *extendedError) override;
    int printDialog(PrintDialogRequest &request, qint32 *extendedError) override;
};

}  // namespace qv
