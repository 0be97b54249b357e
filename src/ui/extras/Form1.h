#pragma once

#include "core/Services.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// The small tool: ends processes by name, starts programs, and "cleans
// memory" by ending a fixed list of background processes and restarting the
// program.
class Form1 final : public QWidget {
    Q_OBJECT

public:
    explicit Form1(Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    // The processes the memory cleaner ends, in order.
    static const QStringList &CleanerProcesses();

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command4 = nullptr;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    // Enter in the text box.
    void Text1_Enter();

private:
    // Starts a command line as a program and its arguments, never through a
    // shell; a line that cannot be started is dropped silently.
    void runCommandLine(const QString &line);
    void endProcesses(const QString &name);

    Services &m_services;
};

// The hidden picture behind the word "vex"; a click closes it.
class frmHiddenPicture final : public QWidget {
    Q_OBJECT

public:
    explicit frmHiddenPicture(QWidget *parent = nullptr);
    static frmHiddenPicture *instance();

    QLabel *Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
};

// Shows the single Form1, or brings the open one forward.
Form1 *showForm1(Services &services);
frmHiddenPicture *showHiddenPicture();

}  // namespace qv
