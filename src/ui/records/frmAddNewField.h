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

// The dialog in which the user types a new record for the category that the
// main window shows. Made afresh for each opening; every control's objectName
// is its member name.
class frmAddNewField final : public QDialog {
    Q_OBJECT

public:
    frmAddNewField(Services &services, frmMain &main);

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;
    QPlainTextEdit *txtText = nullptr;
    VistaButton *cmdCancel = nullptr;
    VistaButton *cmdAdd = nullptr;

    void cmdAdd_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void GetSettingAddNew();

    Services &m_services;
    frmMain &m_main;
};

}  // namespace qv
