#include "ui/extras/ProcessTool.h"

#include "platform/WindowHelpers.h"
#include "ui/extras/HiddenPictureWindow.h"
#include "ui/extras/ExtrasCommon.h"
#include "ui/extras/WrapButton.h"
#include "ui/options/Language.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QPointer<ProcessTool> &processToolInstance()
{
    static QPointer<ProcessTool> window;
    return window;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &twips)
{
    auto *b = new WrapButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return b;
}

}  // namespace

const QStringList &ProcessTool::cleanerProcesses()
{
    // "mdm.exe" is there twice, in two letter cases.
    static const QStringList names = {
        u"dllhost.exe"_s,      u"jusched.exe"_s,        u"mdm.exe"_s,
        u"wmiprvse.exe"_s,     u"NMIndexingService.exe"_s, u"NMIndexStoreSvr.exe"_s,
        u"NMBgMonitor.exe"_s,  u"mDNSResponder.exe"_s,  u"MDM.EXE"_s,
        u"conime.exe"_s,       u"mim.exe"_s,            u"MMDiag.exe"_s,
        u"UnlockerAssistant.exe"_s,
    };
    return names;
}

ProcessTool::ProcessTool(Services &services, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_services(services)
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Small tool"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(tw(4935), tw(960));
    setFixedSize(size);
    move(extras::centredOnScreen(size));
    extras::setBackground(this, extras::ActiveTitleColour);
    setFont(extras::dialogFont(u"MS Sans Serif"_s));

    promptLabel = new QLabel(u"Введите название"_s, this);
    promptLabel->setObjectName(u"Label1"_s);
    promptLabel->setGeometry(twipsRect(120, 120, 1455, 255));
    extras::setBackground(promptLabel, extras::bgr(0x00C0C0C0));

    nameEdit = new QLineEdit(u"explorer.exe"_s, this);
    nameEdit->setObjectName(u"Text1"_s);
    nameEdit->setGeometry(twipsRect(1560, 120, 2055, 255));
    nameEdit->setFrame(false);
    extras::setBackground(nameEdit, extras::bgr(0x00E0E0E0));

    endButton = button(this, u"Command1"_s, u"Закрыть"_s, {120, 480, 1095, 375});
    openButton = button(this, u"Command3"_s, u"Открыть"_s, {1320, 480, 1095, 375});
    exitButton = button(this, u"Command2"_s, u"Выход"_s, {2520, 480, 1095, 375});
    cleanButton = button(this, u"Command4"_s, u"Очистить лишние процессы"_s, {3720, 120, 1095, 735});

    connect(endButton, &QPushButton::clicked, this, &ProcessTool::endTypedProcesses);
    connect(exitButton, &QPushButton::clicked, this, &ProcessTool::closeTool);
    connect(openButton, &QPushButton::clicked, this, &ProcessTool::openTypedProgram);
    connect(cleanButton, &QPushButton::clicked, this, &ProcessTool::cleanMemory);
    connect(nameEdit, &QLineEdit::returnPressed, this, &ProcessTool::runTypedCommand);

    setProgramIcon(this);
    if (m_services.prompter)
        applyLanguage(this, *m_services.prompter);
}

ProcessTool::~ProcessTool() = default;

void ProcessTool::runCommandLine(const QString &line)
{
    // Split the way a command line is read, then start the program itself:
    // nothing in the text can reach a shell.
    const QStringList parts = QProcess::splitCommand(line);
    if (parts.isEmpty() || !m_services.launcher)
        return;
    m_services.launcher->start(parts.constFirst(), parts.mid(1));
}

void ProcessTool::endProcesses(const QString &name)
{
    if (m_services.launcher)
        m_services.launcher->endProcessesNamed(name);
}

void ProcessTool::endTypedProcesses() { endProcesses(nameEdit->text().trimmed()); }

void ProcessTool::closeTool() { close(); }

void ProcessTool::openTypedProgram()
{
    if (nameEdit->text() == u"vex"_s)
        showHiddenPicture();
    runCommandLine(nameEdit->text());
}

void ProcessTool::runTypedCommand() { runCommandLine(nameEdit->text()); }

void ProcessTool::cleanMemory()
{
    for (const QString &name : cleanerProcesses())
        endProcesses(name);
    if (m_services.prompter)
        m_services.prompter->message(this, u"Оперативная память компьютера очищена"_s,
                                     extras::AppTitle);
    if (!m_services.launcher)
        return;
    // A new instance with the same options (the same --dir), then this one
    // ends at once without any closing steps.
    m_services.launcher->start(QCoreApplication::applicationFilePath(),
                               QCoreApplication::arguments().mid(1));
    m_services.launcher->exitNow(0);
}

ProcessTool *showProcessTool(Services &services)
{
    QPointer<ProcessTool> &window = processToolInstance();
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }
    window = new ProcessTool(services);
    window->show();
    return window;
}

}  // namespace qv
