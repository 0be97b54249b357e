#pragma once

#include "core/Services.h"

namespace qv {

// The real implementations of the outside-world interfaces.

class QtPrompter final : public Prompter {
public:
    MsgResult message(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                      MsgButtons buttons, MsgDefault defaultButton) override;
    QString input(QWidget *owner, const QString &prompt, const QString &title,
                  const QString &defaultText) override;
};

class DesktopShell final : public Shell {
public:
    bool open(const QString &target, int showCommand, QWidget *owner) override;
};

class QtProcessLauncher final : public ProcessLauncher {
public:
    bool start(const QString &program, const QStringList &arguments) override;
    int endProcessesNamed(const QString &name) override;
    void exitNow(int code) override;
};

// Whether a process with this executable path (empty when unreadable) and
// short name is one that endProcessesNamed(name) ends.
bool processNameMatches(const QString &name, const QString &exePath, const QString &comm);

}  // namespace qv
