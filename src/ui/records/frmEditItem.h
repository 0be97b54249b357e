#pragma once

#include "core/Services.h"

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

class VistaButton;
class frmMain;

// The dialog in which the user changes the record selected in the main
// window; the opener fills both boxes. Every control's objectName is its
// member name.
class frmEditItem final : public QDialog {
    Q_OBJECT

public:
    frmEditItem(Services &services, frmMain &main);

    QLabel *Label1 = nullptr;
    QLineEdit *txtName = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *Image1 = nullptr;
    QPlainTextEdit *txtText = nullptr;
    VistaButton *VistaButton2 = nullptr;
    VistaButton *VistaButton1 = nullptr;

    void VistaButton1_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void GetSettingEdit();

    Services &m_services;
    frmMain &m_main;
};

// Fills the dialog from the main window's selection and record view and shows
// it modal.
void openEditItem(Services &services, frmMain &main);

}  // namespace qv
