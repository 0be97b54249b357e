#pragma once

#include "core/AppState.h"
#include "core/Services.h"
#include "core/catalogue/Catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace qv::test {

// One message box or input box as the program asked for it.
struct PromptCall {
    bool isInput = false;
    QString text;   // message text, or input prompt
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString defaultText;  // input box only
    MsgDefault defaultButton = MsgDefault::First;  // message box only
};

// Answers message and input boxes from queues and records every call. With an
// empty queue a message box answers as Enter would (its default button) and an
// input box answers an empty text (cancel).
class RecordingPrompter final : public Prompter {
public:
    QList<PromptCall> calls;
    QList<MsgResult> answers;
    QStringList inputAnswers;
    // Runs inside the box, e.g. to look at the windows while it is open.
    std::function<void(const PromptCall &)> onPrompt;

    MsgResult message(QWidget *owner, const QString &text, const QString &title, MsgIcon icon,
                      MsgButtons buttons, MsgDefault defaultButton) override;
    QString input(QWidget *owner, const QString &prompt, const QString &title,
                  const QString &defaultText) override;

    QStringList texts() const;
    const PromptCall &last() const { return calls.constLast(); }
};

class RecordingShell final : public Shell {
public:
    QStringList opened;
    QList<int> showCommands;
    bool result = true;
    bool open(const QString &target, int showCommand, QWidget *owner) override;
};

class RecordingLauncher final : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> started;
    QStringList ended;
    QList<int> exits;
    bool startResult = true;
    bool start(const QString &program, const QStringList &arguments) override;
    int endProcessesNamed(const QString &name) override;
    void exitNow(int code) override { exits.append(code); }
};

// The program's version as start-up writes it into the program-wide state,
// from the build's constants: "6.0" and "6.0.670" for version 6.0.670.
inline QString versionShort() { return QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor); }
inline QString versionFull() { return versionShort() + u'.' + QString::number(VersionRevision); }

// A fresh programDir in a temporary folder with the program-wide state reset,
// and the catalogue the program would open there (its file not made yet).
class TempProgramDir {
    QTemporaryDir dir;  // made before the catalogue in it

public:
    TempProgramDir();
    ~TempProgramDir();
    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    QString file(const QString &name) const { return dir.filePath(name); }
    // Writes bytes to a file in the folder (creating sub-folders).
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

    Catalogue catalogue;
};

}  // namespace qv::test
