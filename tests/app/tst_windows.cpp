// Every window the main window opens by name is registered at start-up and
// opens and closes over a real catalogue without trouble.
#include "Fakes.h"
#include "OffscreenWarnings.h"
#include "../ui/screenshots/FakeDialogs.h"

#include "app/Startup.h"
#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/Settings.h"
#include "platform/WindowRegistry.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace qv;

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
        dir->write(QStringLiteral("ScreenShots/Calculator 1.png"), QByteArray());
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
        clearWindows();
        dir.reset();
    }

    void everyNameIsRegistered_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"frmAddNewField", "frmEditItem", "frmOptions", "frmUpdate", "frmAbout", "frmLogo2",
              "Form1", "ShowScreenshots", "ListDoubleClick", "AddScreenshot", "PrintRecord",
              "SaveRecord", "SaveList", "frmSearch"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyNameIsRegistered()
    {
        QFETCH(QString, name);
        MainWindow *main = startWithCatalogue();
        QVERIFY(main);
        QVERIFY2(hasWindow(name), qPrintable(name));
        QVERIFY(main->selectTitle(QStringLiteral("Calculator")));

        // Whatever opens modally is closed again from the event loop.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(20);
        QVERIFY(openWindow(name, main));
        closer.stop();
        QVERIFY(mainWindow() == main);
        QVERIFY(launcher.exits.isEmpty());
    }
};

QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
