#pragma once

#include "core/Services.h"
#include "ui/records/SiteSubmission.h"

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

class AnimatedButton;
class MainWindow;

// The dialog in which the user changes the record selected in the main
// window; the opener fills both boxes. Every control's objectName is its
// name in the original layout, which the language table looks up.
class EditRecordDialog final : public QDialog {
    Q_OBJECT

public:
    EditRecordDialog(Services &services, MainWindow &main);

    QLabel *titleLabel = nullptr;
    QLineEdit *titleEdit = nullptr;
    QCheckBox *sendToSite = nullptr;
    QLabel *picture = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    AnimatedButton *cancelButton = nullptr;
    AnimatedButton *saveButton = nullptr;

    void saveRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void applyEditRecordLook();

    Services &m_services;
    MainWindow &m_main;
    DialogSubmission m_submission;
};

// Fills the dialog from the main window's selection and record view and shows
// it modal.
void openEditRecordDialog(Services &services, MainWindow &main);

}  // namespace qv
