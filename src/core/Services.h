#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qv {

// Everything that talks to the user or the operating system goes through these
// small interfaces, so that tests can answer and record them.

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };
// Which button Enter presses, counted in the order MsgButtons names them.
enum class MsgDefault { First, Second, Third };

// The answer of the button that is the default one; a place beyond the
// buttons there are means the first.
inline MsgResult defaultAnswer(MsgButtons buttons, MsgDefault which)
{
    const int place = int(which);
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::OkCancel: return place == 1 ? MsgResult::Cancel : MsgResult::Ok;
    case MsgButtons::YesNo: return place == 1 ? MsgResult::No : MsgResult::Yes;
    case MsgButtons::YesNoCancel:
        return place == 1 ? MsgResult::No : place == 2 ? MsgResult::Cancel : MsgResult::Yes;
    }
    return MsgResult::Ok;
}

class Prompter {
public:
    virtual ~Prompter() = default;
    // A message box with exactly this text, title, icon and buttons, Enter
    // pressing the default button.
    virtual MsgResult message(QWidget *owner, const QString &text, const QString &title,
                              MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                              MsgDefault defaultButton = MsgDefault::First) = 0;
    // The input box: the text typed, or an empty text when cancelled.
    virtual QString input(QWidget *owner, const QString &prompt, const QString &title,
                          const QString &defaultText = QString()) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a web or mailto: address, a document or a folder. The show command
    // is passed on and ignored where the platform has no such thing.
    virtual bool open(const QString &target, int showCommand, QWidget *owner) = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts program with arguments, never through a shell.
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
    // Ends the current user's processes named exactly name; the count ended.
    virtual int endProcessesNamed(const QString &name) = 0;
    // Ends this program at once with the exit code.
    virtual void exitNow(int code) = 0;
};

}  // namespace qv

namespace qv {

class BatchDownloader;  // core/Downloader.h; the libcurl one is in update/
class Catalogue;       // core/catalogue/Catalogue.h: the record catalogue of the run
class DialogBackend;  // ui/controls/DialogBackend.h: file and print dialogs

// The set of outside-world interfaces a window is given when it is created.
// The program fills it with the real implementations; tests with recording fakes.
struct Services {
    Prompter *prompter = nullptr;
    Shell *shell = nullptr;
    ProcessLauncher *launcher = nullptr;
    // Every download; it runs the event loop while it waits.
    BatchDownloader *batchDownloader = nullptr;
    DialogBackend *dialogs = nullptr;
    Catalogue *catalogue = nullptr;  // the record catalogue the windows work on
};

}  // namespace qv
