#pragma once

// The whole program, wired as it runs, over a temporary catalogue: two titles
// in "Программы" with screenshots (one for "Блокнот", two for "Calculator"),
// and recording stand-ins for message boxes, the shell, processes and the
// file and print dialogs.

#include "Fakes.h"
#include "../ui/controls/FakeDialogs.h"

#include "app/Startup.h"
#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/Settings.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace qv::test {

struct ProgramFixture {
    RecordingPrompter prompter;
    RecordingShell shell;
    RecordingLauncher launcher;
    RecordingDialogs dialogs;
    Services services;
    std::unique_ptr<TempProgramDir> dir = std::make_unique<TempProgramDir>();

    ProgramFixture()
    {
        writeOption(QStringLiteral("SplashScreen"), QStringLiteral("0"));
        dir->catalogue.create();
        dir->catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Блокнот"), QStringLiteral("Текст"));
        dir->catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Calculator"), QStringLiteral("Text"));
        QImage shot(8, 8, QImage::Format_RGB32);
        shot.fill(Qt::darkCyan);
        QDir().mkpath(dir->file(QStringLiteral("ScreenShots")));
        for (const char *name : {"Блокнот.png", "Calculator 1.png", "Calculator 2.png"})
            shot.save(dir->file(QStringLiteral("ScreenShots/") + QString::fromUtf8(name)), "PNG");
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        services.dialogs = &dialogs;
        services.catalogue = &dir->catalogue;
    }

    ~ProgramFixture()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                windows.append(w);
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        dir.reset();
    }

    // The main window, shown and active so that its keys work.
    MainWindow *start()
    {
        if (!startProgram(services))
            return nullptr;
        MainWindow *main = mainWindow();
        main->activateWindow();
        return QTest::qWaitForWindowActive(main) ? main : nullptr;
    }
};

// Runs action; every modal window it opens is made active, handed to inspect
// and then closed, unless inspect closed it. The objectNames of those windows
// in the order they opened. inspect runs from a posted call, not from the
// timer that watches: a timer cannot fire again while its own slot waits in
// a window that inspect opened.
inline QStringList whileModal(const std::function<void()> &action,
                              const std::function<void(QWidget *)> &inspect = {})
{
    QStringList seen;
    QList<QPointer<QWidget>> handled;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || handled.contains(modal))
            return;
        handled.append(modal);
        seen.append(modal->objectName());
        QPointer<QWidget> window(modal);
        QMetaObject::invokeMethod(
            &poll,
            [window, &inspect] {
                if (!window)
                    return;
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                if (inspect)
                    inspect(window);
                if (window && window->isVisible())
                    window->close();
            },
            Qt::QueuedConnection);
    });
    poll.start(10);
    action();
    return seen;
}

}  // namespace qv::test
