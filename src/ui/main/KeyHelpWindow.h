#pragma once

#include "core/Services.h"
#include "ui/main/MainWindow.h"

#include <QDialog>

class QPlainTextEdit;

namespace qv {

class AnimatedButton;

// The short help F1 opens: the main window's keys, the keys every dialog
// shares, and the file the catalogue lives in. Modal over the main window.
class KeyHelpWindow final : public QDialog {
    Q_OBJECT

public:
    KeyHelpWindow(Services &services, const QList<MainWindow::KeyHelpLine> &mainKeys,
                  QWidget *owner);

    // The help as the window shows it.
    static QString helpText(const QList<MainWindow::KeyHelpLine> &mainKeys,
                            const QString &cataloguePath);

    QPlainTextEdit *textBox = nullptr;
    AnimatedButton *closeButton = nullptr;
};

}  // namespace qv
