// Every command of the main window that opens a window of another area
// reaches that window through the program's own wiring, over a real
// catalogue, and the main window goes on afterwards.
#include "OffscreenWarnings.h"
#include "ProgramFixture.h"

#include "core/AppState.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TitleListModel.h"

#include <QApplication>
#include <QFile>
#include <QListView>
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

    std::unique_ptr<test::ProgramFixture> f;

    MainWindow *startWithCatalogue()
    {
        f = std::make_unique<test::ProgramFixture>();
        // One screenshot of the title: its command opens the viewer, not the picker.
        QFile::remove(f->dir->file(QStringLiteral("ScreenShots/Calculator 2.png")));
        return f->start();
    }

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }
    void cleanup() { f.reset(); }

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
        f->prompter.calls.clear();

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
            QCOMPARE(f->dialogs.fileRequests.size(), 1);
        } else if (modal.isEmpty()) {
            QWidget *shown = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == window && w->isVisible())
                    shown = w;
            QVERIFY2(shown, qPrintable(window));
        } else {
            QCOMPARE(modal, QStringList{window});
        }
        QVERIFY2(f->prompter.calls.isEmpty(), qPrintable(f->prompter.calls.value(0).text));
        QVERIFY(mainWindow() == main);
        QVERIFY(f->launcher.exits.isEmpty());
    }
};

QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
