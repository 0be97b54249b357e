#include "Fakes.h"

#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::test {

MsgResult RecordingPrompter::message(QWidget *, const QString &text, const QString &title,
                                     MsgIcon icon, MsgButtons buttons, MsgDefault defaultButton)
{
    calls.append({false, text, title, icon, buttons, QString(), defaultButton});
    if (onPrompt)
        onPrompt(calls.constLast());
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultAnswer(buttons, defaultButton);
}

QString RecordingPrompter::input(QWidget *, const QString &prompt, const QString &title,
                                 const QString &defaultText)
{
    calls.append({true, prompt, title, MsgIcon::None, MsgButtons::OkCancel, defaultText});
    if (onPrompt)
        onPrompt(calls.constLast());
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

QStringList RecordingPrompter::texts() const
{
    QStringList out;
    for (const PromptCall &c : calls)
        out.append(c.text);
    return out;
}

bool RecordingShell::open(const QString &target, int showCommand, QWidget *)
{
    opened.append(target);
    showCommands.append(showCommand);
    return result;
}

bool RecordingLauncher::start(const QString &program, const QStringList &arguments)
{
    started.append({program, arguments});
    return startResult;
}

int RecordingLauncher::endProcessesNamed(const QString &name)
{
    ended.append(name);
    return 0;
}

TempProgramDir::TempProgramDir() : catalogue(dir.filePath(QStringLiteral("Quirkvale.dat")))
{
    resetAppState(dir.path());
}

TempProgramDir::~TempProgramDir() { resetAppState(); }

// The test reads and writes the files as another program would, after the
// program's own option write in flight.
void TempProgramDir::write(const QString &name, const QByteArray &bytes) const
{
    finishOptionWrites();
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempProgramDir::read(const QString &name) const
{
    finishOptionWrites();
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace qv::test
