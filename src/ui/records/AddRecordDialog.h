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

// The dialog in which the user types a new record for the category that the
// main window shows. Made afresh for each opening; every control's objectName
// is its name in the original layout, which the language table looks up.
class AddRecordDialog final : public QDialog {
    Q_OBJECT

public:
    AddRecordDialog(Services &services, MainWindow &main);

    QLabel *titleLabel = nullptr;
    QLineEdit *titleEdit = nullptr;
    QCheckBox *sendToSite = nullptr;
    QLabel *textLabel = nullptr;
    QLabel *picture = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    AnimatedButton *cancelButton = nullptr;
    AnimatedButton *addButton = nullptr;

    void addRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void applyAddRecordLook();

    Services &m_services;
    MainWindow &m_main;
    DialogSubmission m_submission;
};

}  // namespace qv
