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
    static const QStringList &cleanerProcesses();

    QLabel *promptLabel = nullptr;
    QLineEdit *nameEdit = nullptr;
    QPushButton *endButton = nullptr;
    QPushButton *openButton = nullptr;
    QPushButton *exitButton = nullptr;
    QPushButton *cleanButton = nullptr;

    void endTypedProcesses();
    void closeTool();
    void openTypedProgram();
    void cleanMemory();
    // Enter in the text box.
    void runTypedCommand();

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
