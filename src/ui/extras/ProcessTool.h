#pragma once

#include "core/Services.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// The small tool: ends processes by name, starts programs, and "cleans
// memory" by ending a fixed list of background processes and restarting the
// program.
class ProcessTool final : public QWidget {
    Q_OBJECT

public:
    explicit ProcessTool(Services &services, QWidget *parent = nullptr);
    ~ProcessTool() override;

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

// Shows the single ProcessTool, or brings the open one forward.
ProcessTool *showProcessTool(Services &services);

}  // namespace qv
