#pragma once

#include "../controls/FakeDialogs.h"
#include "Fakes.h"
#include "../main/MainControls.h"
#include "../main/RecordingWindows.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/catalogue/Catalogue.h"
#include "ui/controls/CommonDialog.h"
#include "ui/main/MainWindow.h"
#include "ui/screenshots/ScreenshotWindows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace qv::test {

// Runs check on the next visible modal window of the given class as soon as
// it is up (the code under test is then blocked in its exec()). Gives up
// after a few seconds so that a missing window fails the test, not hangs it.
inline void whenModal(const char *className, std::function<void(QWidget *)> check)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, className, check] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool found = modal && modal->inherits(className) && modal->isVisible();
        if (!found && clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (found)
            check(modal);
    });
    timer->start();
}

// A temporary programDir with a database, the fakes, the shared dialog on the
// recording backend and a main window showing Games.
struct MainFixture {
    TempProgramDir dir;
    RecordingPrompter prompter;
    RecordingShell shell;
    RecordingLauncher launcher;
    RecordingDialogs dialogs;
    Services services;
    RecordingWindows windows;
    std::unique_ptr<MainWindow> main;

    explicit MainFixture(const QStringList &titles)
    {
        app().categoryTables = categoryTableNames();
        dir.catalogue.create();
        for (const QString &t : titles)
            dir.catalogue.insertRecord(QStringLiteral("Games"), t, QStringLiteral("Текст ") + t);
        services.catalogue = &dir.catalogue;
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        services.dialogs = &dialogs;
        resetCommonDialog();
        commonDialog(&services);
        main = std::make_unique<MainWindow>(services, windows);
        main->selectCategory(QStringLiteral("Игры"));
    }

    ~MainFixture()
    {
        main.reset();
        resetCommonDialog();
    }

    bool select(const QString &title) { return main->selectTitle(title); }
    MainControls ui() const { return MainControls(*main); }
};

inline QString shots(const MainFixture &f) { return f.dir.file(QStringLiteral("ScreenShots/")); }

// A real picture of the given size under ScreenShots.
inline void picture(const MainFixture &f, const QString &name, QSize size)
{
    QDir().mkpath(shots(f));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(shots(f) + name, "PNG"));
}

inline QStringList shotNames(const MainFixture &f)
{
    return QDir(shots(f)).entryList(QDir::Files, QDir::Name);
}

// Closes any modal window that opens while alive and counts them, so that a
// window that should not open fails the test instead of blocking it.
struct ModalGuard {
    QTimer timer;
    QStringList opened;
    ModalGuard()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened.append(d->objectName());
                d->reject();
            }
        });
        timer.start();
    }
};

}  // namespace qv::test
