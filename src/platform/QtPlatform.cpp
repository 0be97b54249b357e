#include "platform/QtPlatform.h"

#include "core/Settings.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <utility>
#include <unistd.h>

namespace qv {

MsgResult QtPrompter::message(QWidget *owner, const QString &text, const QString &title,
                              MsgIcon icon, MsgButtons buttons, MsgDefault defaultButton)
{
    QMessageBox box(owner);
    box.setWindowTitle(title);
    // Titles from the database are no markup: "<b>" in one is shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The buttons speak the program's language whether or not Qt's own
    // translations are installed.
    const std::pair<QMessageBox::StandardButton, const char16_t *> captions[] = {
        {QMessageBox::Ok, u"OK"},
        {QMessageBox::Cancel, u"Отмена"},
        {QMessageBox::Yes, u"Да"},
        {QMessageBox::No, u"Нет"}};
    for (const auto &[which, caption] : captions)
        if (QAbstractButton *b = box.button(which))
            b->setText(QString::fromUtf16(caption));
    switch (defaultAnswer(buttons, defaultButton)) {
    case MsgResult::Ok: box.setDefaultButton(QMessageBox::Ok); break;
    case MsgResult::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
    case MsgResult::Yes: box.setDefaultButton(QMessageBox::Yes); break;
    case MsgResult::No: box.setDefaultButton(QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return buttons == MsgButtons::Ok ? MsgResult::Ok
                  : buttons == MsgButtons::OkCancel ? MsgResult::Cancel
                                                    : MsgResult::No;
    }
}

QString QtPrompter::input(QWidget *owner, const QString &prompt, const QString &title,
                          const QString &defaultText)
{
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool DesktopShell::open(const QString &target, int showCommand, QWidget *owner)
{
    Q_UNUSED(showCommand);
    Q_UNUSED(owner);
    const QUrl url = QFileInfo(target).isAbsolute() && QFileInfo::exists(target)
                         ? QUrl::fromLocalFile(target)
                         : QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtProcessLauncher::start(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool processNameMatches(const QString &name, const QString &exePath, const QString &comm)
{
    // Names come as Windows image names; here programs carry no ".exe".
    QStringList wanted{name};
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        wanted.append(name.chopped(4));
    wanted.removeIf([](const QString &w) { return w.isEmpty() || w.contains(QLatin1Char('/')); });
    if (wanted.isEmpty())
        return false;
    if (!exePath.isEmpty()) {
        // The image name is the executable's file name (a replaced file reads
        // "name (deleted)").
        QString exe = exePath;
        if (exe.endsWith(QStringLiteral(" (deleted)")))
            exe.chop(10);
        return wanted.contains(QFileInfo(exe).fileName());
    }
    // Without the executable only the short name is known, and it is cut to
    // 15 characters: a longer name cannot be told apart from its namesakes.
    return std::any_of(wanted.cbegin(), wanted.cend(),
                       [&](const QString &w) { return w.size() <= 15 && w == comm; });
}

int QtProcessLauncher::endProcessesNamed(const QString &name)
{
    // Only our own user's processes whose name is exactly name, never this one.
    const uid_t me = getuid();
    const qint64 self = QCoreApplication::applicationPid();
    int ended = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QFileInfo info(QStringLiteral("/proc/") + entry);
        if (info.ownerId() != me)
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        QFile commFile(QStringLiteral("/proc/%1/comm").arg(pid));
        const QString comm = commFile.open(QIODevice::ReadOnly)
                                 ? QString::fromLocal8Bit(commFile.readAll()).trimmed()
                                 : QString();
        if (!processNameMatches(name, exe, comm))
            continue;
        if (::kill(static_cast<pid_t>(pid), SIGKILL) == 0)
            ++ended;
    }
    return ended;
}

void QtProcessLauncher::exitNow(int code)
{
    finishOptionWrites();  // an option half written would be lost
    std::_Exit(code);
}

}  // namespace qv
