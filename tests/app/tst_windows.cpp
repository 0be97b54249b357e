// Every command of the main window that opens a window of another area
// reaches that window through the program's own wiring, over a real
// catalogue, and the main window goes on afterwards.
#include "Fakes.h"
#include "OffscreenWarnings.h"
#include "../ui/controls/FakeDialogs.h"

#include "app/Startup.h"
#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/Settings.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TitleListModel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace qv;

namespace {

struct Opening {
    const char *command;
    const char *window;  // objectName of what opens; empty: the file dialog
    void (*run)(MainWindow &main);
};

const Opening Openings[] = {
    {"add record", "frmAddNewField", [](MainWindow &m) { m.addRecord(); }},
    {"edit record", "frmEditItem", [](MainWindow &m) { m.editRecord(); }},
    {"options", "frmOptions", [](MainWindow &m) { m.openOptions(); }},
    {"update", "frmUpdate", [](MainWindow &m) { m.openUpdate(); }},
    {"about", "frmAbout", [](MainWindow &m) { m.openAbout(); }},
    {"find in texts", "frmSearch", [](MainWindow &m) { m.findInTexts(); }},
    {"screenshot", "frmScreen", [](MainWindow &m) { m.showScreenshots(); }},
    {"add screenshot", "", [](MainWindow &m) { m.addScreenshot(); }},
    {"title screenshots", "frmScreen",
     [](MainWindow &m) {
         // The list's double click: the title is found through the search box.
         emit m.findChild<QListView *>(QStringLiteral("List1"))
             ->doubleClicked(m.titles().index(m.selectedRow()));
     }},
    {"process tool", "Form1", [](MainWindow &m) { m.searchFor(QStringLiteral("quiet_lamp")); }},
    {"fern grove", "frmLogo2", [](MainWindow &m) { m.searchFor(QStringLiteral("fern")); }},
};

}  // namespace

class tst_Windows : public QObject {
    Q_OBJECT

    test::RecordingPrompter prompter;
    test::RecordingShell shell;
    test::RecordingLauncher launcher;
    test::RecordingDialogs dialogs;
    Services services;
    std::unique_ptr<test::TempProgramDir> dir;

    MainWindow *startWithCatalogue()
    {
        dir = std::make_unique<test::TempProgramDir>();
        writeOption(QStringLiteral("SplashScreen"), QStringLiteral("0"));
        dir->catalogue.create();
        dir->catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Блокнот"), QStringLiteral("Текст"));
        dir->catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Calculator"), QStringLiteral("Text"));
        QImage shot(8, 8, QImage::Format_RGB32);
        shot.fill(Qt::darkCyan);
        QDir().mkpath(dir->file(QStringLiteral("ScreenShots")));
        shot.save(dir->file(QStringLiteral("ScreenShots/Calculator 1.png")), "PNG");
        services = {};
        services.catalogue = &dir->catalogue;
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        services.dialogs = &dialogs;
        if (!startProgram(services))
            return nullptr;
        return mainWindow();
    }

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }
    void cleanup()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                windows.append(w);
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        dir.reset();
    }

    void everyCommandOpensItsWindow_data()
    {
        QTest::addColumn<int>("opening");
        for (int i = 0; i < int(std::size(Openings)); ++i)
            QTest::newRow(Openings[i].command) << i;
    }
    void everyCommandOpensItsWindow()
    {
        QFETCH(int, opening);
        const Opening &o = Openings[opening];
        MainWindow *main = startWithCatalogue();
        QVERIFY(main);
        QVERIFY(main->selectTitle(QStringLiteral("Calculator")));
        prompter.calls.clear();

        // Whatever opens modally is noted and closed again from the event loop.
        QStringList modal;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&modal] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                modal.append(w->objectName());
                w->close();
            }
        });
        closer.start(20);
        o.run(*main);
        closer.stop();

        const QString window = QString::fromLatin1(o.window);
        if (window.isEmpty()) {
            QCOMPARE(dialogs.fileRequests.size(), 1);
        } else if (modal.isEmpty()) {
            QWidget *shown = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == window && w->isVisible())
                    shown = w;
            QVERIFY2(shown, qPrintable(window));
        } else {
            QCOMPARE(modal, QStringList{window});
        }
        QVERIFY2(prompter.calls.isEmpty(), qPrintable(prompter.calls.value(0).text));
        QVERIFY(mainWindow() == main);
        QVERIFY(launcher.exits.isEmpty());
    }
};

QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
