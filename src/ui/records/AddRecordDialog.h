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

// The dialog in which the user types a new record for the category that the
// main window shows. Made afresh for each opening; every control's objectName
// is its member name.
class AddRecordDialog final : public QDialog {
    Q_OBJECT

public:
    AddRecordDialog(Services &services, MainWindow &main);

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;
    QPlainTextEdit *txtText = nullptr;
    AnimatedButton *cmdCancel = nullptr;
    AnimatedButton *cmdAdd = nullptr;

    void cmdAdd_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void GetSettingAddNew();

    Services &m_services;
    MainWindow &m_main;
};

}  // namespace qv
