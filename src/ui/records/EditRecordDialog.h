#pragma once

#include "core/Services.h"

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
// member name.
class EditRecordDialog final : public QDialog {
    Q_OBJECT

public:
    EditRecordDialog(Services &services, MainWindow &main);

    QLabel *Label1 = nullptr;
    QLineEdit *txtName = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *Image1 = nullptr;
    QPlainTextEdit *txtText = nullptr;
    AnimatedButton *VistaButton2 = nullptr;
    AnimatedButton *VistaButton1 = nullptr;

    void VistaButton1_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void GetSettingEdit();

    Services &m_services;
    MainWindow &m_main;
};

// Fills the dialog from the main window's selection and record view and shows
// it modal.
void openEditItem(Services &services, MainWindow &main);

}  // namespace qv
