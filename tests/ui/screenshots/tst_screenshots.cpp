/*
 * Drives the main window's screenshot features end to end through a MainFixture: adding a picture
 * to the selected title, listing the files that belong to a title, opening either the
 * single-picture viewer or the picker, deleting from the picker and paging inside the viewer. Each
 * test builds its own temporary program folder, writes real or fake files under ScreenShots,
 * selects a title and triggers a named window action with openWindow. Modal windows are handled
 * from inside their own event loop by whenModal callbacks, or rejected by a ModalGuard that also
 * records what opened. The shared app() fields OpenedFromPicker, ScreenshotPath and SelectedTitle
 * are set before and checked after, because the main window, picker and viewer pass state through
 * them.
 */
#include "ScreenshotFixture.h"

#include "core/CodePage.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/VistaButton.h"
#include "ui/screenshots/ScreenshotFiles.h"
#include "ui/screenshots/frmScreen.h"
#include "ui/screenshots/frmSelectScreenShot.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace qv;
using test::MainFixture;
using test::whenModal;

namespace {

// Returns the ScreenShots folder inside the fixture's program folder, with a trailing slash so a
// bare file name can be appended directly.
QString shots(const MainFixture &f) { return f.dir.file(QStringLiteral("ScreenShots/")); }

// A real picture of the given size under ScreenShots.
void picture(const MainFixture &f, const QString &name, QSize size)
{
    // The folder may not exist yet; mkpath creates it and also succeeds when it is already there.
    QDir().mkpath(shots(f));
    // A real encoded PNG is needed because the viewer sizes itself from the decoded image; the
    // fill only gives the pixels a defined value.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // QVERIFY inside this void helper returns from the helper only, so a failed save is reported
    // but the calling test carries on.
    QVERIFY(image.save(shots(f) + name, "PNG"));
}

// File names only, sorted by name, so tests can compare against a sorted expected list; subfolders
// are left out.
QStringList shotNames(const MainFixture &f) { return QDir(shots(f)).entryList(QDir::Files, QDir::Name); }

// Closes any modal window that opens while alive and counts them, so that a
// window that should not open fails the test instead of blocking it.
struct ModalGuard {
    // Polls every 10 ms because a modal dialog runs its own nested event loop, in which timer
    // events still fire.
    QTimer timer;
    QStringList opened;
    ModalGuard()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Only QDialog windows are caught; the object name is recorded before reject so a test
            // can check which window opened, such as frmScreen.
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened.append(d->objectName());
                d->reject();
            }
        });
        timer.start();
    }
};

// Copies of what the viewer showed, taken inside the modal callback because the window is gone
// once openWindow returns.
struct ViewerSeen {
    bool shown = false;
    QSize size;
    QString caption;
    // Whether the viewer ended up showing the image rather than a text message.
    bool picture = false;
};

}  // namespace

class tst_Screenshots final : public QObject {
    Q_OBJECT

private slots:
    void addNames_data();
    void addNames();
    void addDialogSetUp();
    void addStops_data();
    void addStops();
    void addFailures_data();
    void addFailures();
    void addCreatesMissingFolder();

    void listing_data();
    void listing();
    void oneScreenshotOpensViewer_data();
    void oneScreenshotOpensViewer();
    void severalOpenPicker();
    void noTitleDisablesButtons();
    void doubleClickGoesThroughSearch();
    void doubleClickWithoutScreenshots();

    void pickerLayout();
    void pickerSlang();
    void pickerDelete();
    void pickerViewNeedsSelection();

    void viewerPagingWraps();
    void viewerCaption_data();
    void viewerCaption();
    void viewerLook();
    void viewerUnreadablePicture();
    void viewerMissingFile();
    void pagingPosition_data();
    void pagingPosition();
};

// ---- adding ----------------------------------------------------------------

void tst_Screenshots::addNames_data()
{
    // One row per naming case: title is the record, chosen the picked file name, existing what
    // ScreenShots already holds, answer the reply to the prefix prompt (empty means no prompt is
    // expected), stored the name the copy must get.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");

    // Characters not allowed in file names are dropped, not replaced: "T: U?" becomes "T U",
    // keeping the space that followed the colon.
    QTest::newRow("colon and question mark")
        << QStringLiteral("Half-Life: Blue Shift?") << QStringLiteral("shot.jpg") << QStringList{}
        << QString() << QStringLiteral("Half-Life Blue Shift.jpg");
    // The extension is the last three characters of the chosen name, not its real suffix, with a
    // dot put in front: "shot.jpeg" gives ".peg".
    QTest::newRow(".jpeg gives peg") << QStringLiteral("Doom") << QStringLiteral("shot.jpeg")
                                     << QStringList{} << QString() << QStringLiteral("Doom.peg");
    // The extension's case is copied as it is, while the name part comes from the title.
    QTest::newRow(".JPG keeps its case") << QStringLiteral("Doom") << QStringLiteral("SHOT.JPG")
                                         << QStringList{} << QString() << QStringLiteral("Doom.JPG");
    // When title plus extension already exists, the prefix prompt appears and the file is stored
    // as title, underscore, answer, extension: title "T" with answer 2 gives "T_2.jpg".
    QTest::newRow("taken: the answer goes after the title")
        << QStringLiteral("Windows 7") << QStringLiteral("a.jpg")
        << QStringList{QStringLiteral("Windows 7.jpg")} << QStringLiteral("2")
        << QStringLiteral("Windows 7_2.jpg");
    // The clash check ignores case, yet the stored name keeps the title's own case.
    QTest::newRow("taken in another case")
        << QStringLiteral("Doom") << QStringLiteral("a.jpg") << QStringList{QStringLiteral("DOOM.JPG")}
        << QStringLiteral("x") << QStringLiteral("Doom_x.jpg");
    // A name built from the answer that already exists is overwritten without a further question.
    QTest::newRow("same answer replaces")
        << QStringLiteral("Windows 7") << QStringLiteral("a.jpg")
        << QStringList{QStringLiteral("Windows 7.jpg"), QStringLiteral("Windows 7_2.jpg")}
        << QStringLiteral("2") << QStringLiteral("Windows 7_2.jpg");
}

void tst_Screenshots::addNames()
{
    QFETCH(QString, title);
    QFETCH(QString, chosen);
    QFETCH(QStringList, existing);
    QFETCH(QString, answer);
    QFETCH(QString, stored);

    // The fixture holds a single record with this title.
    MainFixture f({title});
    QDir().mkpath(shots(f));
    for (const QString &name : existing)
        f.dir.write(QStringLiteral("ScreenShots/") + name, "old");
    const QString source = f.dir.file(QStringLiteral("pics/") + chosen);
    // The source bytes differ from every existing file's "old", so the read-back below proves both
    // a fresh copy and an overwrite.
    f.dir.write(QStringLiteral("pics/") + chosen, "new picture bytes");
    QVERIFY(f.select(title));
    // With no existing files the view button must start disabled, so the enabled check at the end
    // proves the selection handler ran after the add.
    QVERIFY(!f.main->cmdViewScreen->isEnabled() || !existing.isEmpty());

    // Queued replies are consumed by the add: the file dialog returns source, and the prompter's
    // input box returns answer if asked.
    f.dialogs.answerFile(source);
    if (!answer.isEmpty())
        f.prompter.inputAnswers.append(answer);
    QVERIFY(openWindow(QStringLiteral("AddScreenshot"), f.main.get()));

    QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/") + stored), QByteArray("new picture bytes"));
    // The folder must hold exactly the old names plus the new one; on the replace row the stored
    // name is already listed and is not counted twice.
    QStringList expected = existing;
    if (!expected.contains(stored))
        expected.append(stored);
    // Sorted case-sensitively, matching the QDir::Name order shotNames returns.
    expected.sort();
    QCOMPARE(shotNames(f), expected);
    if (answer.isEmpty()) {
        // No prompt at all may appear while the plain name is free.
        QVERIFY(f.prompter.calls.isEmpty());
    } else {
        // Exactly one question, and it is an input box rather than a message.
        QCOMPARE(f.prompter.calls.size(), 1);
        QVERIFY(f.prompter.last().isInput);
        QCOMPARE(f.prompter.last().text, QStringLiteral("Пожалуйста введите префикс скриншота"));
        QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
        // The prefix box starts empty.
        QVERIFY(f.prompter.last().defaultText.isEmpty());
    }
    // The selection ran again and found the file.
    QVERIFY(f.main->cmdViewScreen->isEnabled());
    QVERIFY(f.main->mnuScrShot->isEnabled());
}

void tst_Screenshots::addDialogSetUp()
{
    // No screenshot files exist here; only the dialog request is checked.
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    // What the last user of the shared dialog chose is proposed again.
    f.dialogs.answerFile(f.dir.file(QStringLiteral("Doom")));
    // The record save dialog runs first so the add dialog can be checked for reusing its last
    // chosen path.
    openWindow(QStringLiteral("SaveRecord"), f.main.get());
    openWindow(QStringLiteral("AddScreenshot"), f.main.get());

    // Two requests in order: index 0 from the save, index 1 from the add.
    QCOMPARE(f.dialogs.fileRequests.size(), 2);
    const FileDialogRequest &r = f.dialogs.fileRequests.at(1);
    // The add asks for a file to open, owned by the main window, with the record title in its
    // caption.
    QVERIFY(!r.save);
    QCOMPARE(r.owner, f.main.get());
    QCOMPARE(r.title, QStringLiteral("Добавление скриншота для записи Doom"));
    // Chopping ".txt" off the built path yields the very path answered to the save dialog, which
    // the add must propose as its file name.
    QCOMPARE(r.fileName, f.dir.file(QStringLiteral("Doom.txt")).chopped(4));
    QCOMPARE(r.filters.size(), 1);
    // A single filter whose description repeats its three masks; png is not offered.
    QCOMPARE(r.filters.constFirst().description, QStringLiteral("Изображения *.jpg *.gif *.bmp"));
    QCOMPARE(r.filters.constFirst().masks,
             (QStringList{QStringLiteral("*.jpg"), QStringLiteral("*.gif"), QStringLiteral("*.bmp")}));
}

void tst_Screenshots::addStops_data()
{
    // Two ways to stop an add before anything is written.
    QTest::addColumn<bool>("cancelDialog");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("empty answer") << false;
}

void tst_Screenshots::addStops()
{
    QFETCH(bool, cancelDialog);
    MainFixture f({QStringLiteral("Doom")});
    // An existing plain-named file forces the prefix prompt once a file is chosen.
    f.dir.write(QStringLiteral("ScreenShots/Doom.jpg"), "old");
    f.dir.write(QStringLiteral("a.jpg"), "new");
    QVERIFY(f.select(QStringLiteral("Doom")));
    if (cancelDialog)
        f.dialogs.cancelFile();
    else
        f.dialogs.answerFile(f.dir.file(QStringLiteral("a.jpg")));
    openWindow(QStringLiteral("AddScreenshot"), f.main.get());
    // Either way the folder and the old file's bytes are unchanged.
    QCOMPARE(shotNames(f), QStringList{QStringLiteral("Doom.jpg")});
    QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/Doom.jpg")), QByteArray("old"));
    // Cancelling the file dialog stops before any prompt; the empty-answer row reaches exactly
    // one.
    QCOMPARE(f.prompter.calls.size(), cancelDialog ? 0 : 1);
}

void tst_Screenshots::addFailures_data()
{
    // source is a name in the program folder, answer the prefix reply, reason the text that must
    // follow the failure message's first line.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");
    // A prefix with a forbidden character is refused and the message lists those characters; it is
    // not cleaned the way the title is.
    QTest::newRow("answer with a colon")
        << QStringLiteral("a.jpg") << QStringLiteral("a:b")
        << QStringLiteral("Префикс не может содержать символы \\ / : * ? \" < > |");
    // A slash is refused as well; only the start of the reason is pinned for this row.
    QTest::newRow("answer with a slash")
        << QStringLiteral("a.jpg") << QStringLiteral("../x") << QStringLiteral("Префикс");
    // A missing source and a folder named like a picture both fail on reading; a prefix is still
    // asked because the existing file forces the prompt.
    QTest::newRow("source gone") << QStringLiteral("gone.jpg") << QStringLiteral("2")
                                 << QStringLiteral("Не удалось прочитать файл ");
    QTest::newRow("source is a folder") << QStringLiteral("dir.jpg") << QStringLiteral("2")
                                        << QStringLiteral("Не удалось прочитать файл ");
}

void tst_Screenshots::addFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    MainFixture f({QStringLiteral("Doom")});
    f.dir.write(QStringLiteral("ScreenShots/Doom.jpg"), "old");
    f.dir.write(QStringLiteral("a.jpg"), "new");
    // dir.jpg is made a folder so the folder row has something to pick.
    QDir().mkpath(f.dir.file(QStringLiteral("dir.jpg")));
    QVERIFY(f.select(QStringLiteral("Doom")));
    f.dialogs.answerFile(f.dir.file(source));
    f.prompter.inputAnswers.append(answer);
    openWindow(QStringLiteral("AddScreenshot"), f.main.get());

    QCOMPARE(f.prompter.calls.size(), 2);  // the question, then the failure
    const test::PromptCall &failure = f.prompter.last();
    // The failure text begins with a fixed first line and a newline, then the reason; anything
    // after the reason is not checked.
    QVERIFY2(failure.text.startsWith(QStringLiteral("Не удалось добавить скриншот.\n") + reason),
             qPrintable(failure.text));
    // Failures use the critical icon, distinct from the warning and question icons the picker
    // uses.
    QCOMPARE(failure.icon, MsgIcon::Critical);
    // Nothing half-written anywhere, the old file untouched.
    QCOMPARE(shotNames(f), QStringList{QStringLiteral("Doom.jpg")});
    QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/Doom.jpg")), QByteArray("old"));
    // No copy may land in the program folder itself either.
    QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("x.jpg"))));
}

void tst_Screenshots::addCreatesMissingFolder()
{
    MainFixture f({QStringLiteral("Doom")});
    f.dir.write(QStringLiteral("a.bmp"), "bmp");
    // The fixture does not create ScreenShots, so the add must make it.
    QVERIFY(!QFileInfo::exists(shots(f)));
    QVERIFY(f.select(QStringLiteral("Doom")));
    f.dialogs.answerFile(f.dir.file(QStringLiteral("a.bmp")));
    openWindow(QStringLiteral("AddScreenshot"), f.main.get());
    // A fresh folder has no clash, so no prompt; the .bmp keeps its extension.
    QVERIFY(f.prompter.calls.isEmpty());
    QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/Doom.bmp")), QByteArray("bmp"));
}

// ---- listing and opening ---------------------------------------------------

void tst_Screenshots::listing_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    // Every name listScreenshots may return, in its order: alphabetical ignoring case, which puts
    // "windows 7_b" between "Windows 7" and "Windows" because the space sorts before the dot.
    const QStringList all{QStringLiteral("Doom.png"), QStringLiteral("Half-Life Blue.png"),
                          QStringLiteral("Windows 7.png"), QStringLiteral("windows 7_b.png"),
                          QStringLiteral("Windows.png")};
    // A file matches when its name starts with the cleaned title, so a shorter title also takes
    // files of longer titles that begin with it.
    QTest::newRow("Windows takes Windows 7 too")
        << QStringLiteral("Windows")
        << QStringList{QStringLiteral("Windows 7.png"), QStringLiteral("windows 7_b.png"),
                       QStringLiteral("Windows.png")};
    // Both the prefix match and the order ignore case.
    QTest::newRow("case ignored") << QStringLiteral("WINDOWS 7")
                                  << QStringList{QStringLiteral("Windows 7.png"),
                                                 QStringLiteral("windows 7_b.png")};
    // The title is cleaned as when adding, so the listing finds what the add wrote.
    QTest::newRow("cleaned title") << QStringLiteral("Half-Life: Blue?")
                                   << QStringList{QStringLiteral("Half-Life Blue.png")};
    // Cleaning leaves an empty prefix, which every listed file starts with.
    QTest::newRow("forbidden characters only: every file") << QStringLiteral(":?*") << all;
    // No file starts with this title, so the list is empty.
    QTest::newRow("none") << QStringLiteral("Quake") << QStringList{};
}

void tst_Screenshots::listing()
{
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    // A bare program folder with no main window, enough for the free listing function.
    test::TempProgramDir dir;
    // The hidden file and the file inside a subfolder are written but appear in no expected list,
    // so both must be skipped.
    for (const char *name : {"Doom.png", "Windows.png", "Windows 7.png", "windows 7_b.png",
                             "Half-Life Blue.png", ".hidden.png", "Windows folder/x.png"})
        dir.write(QStringLiteral("ScreenShots/") + QString::fromUtf8(name), "x");
    QStringList got = listScreenshots(title);
    QStringList want = expected;
    // Compared as sets first for a readable failure, then in order.
    QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(want.begin(), want.end()));
    QCOMPARE(got, want);
}

void tst_Screenshots::oneScreenshotOpensViewer_data()
{
    QTest::addColumn<int>("closeBy");  // 0 Space, 1 Esc, 2 click
    QTest::newRow("Space") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("click") << 2;
}

void tst_Screenshots::oneScreenshotOpensViewer()
{
    QFETCH(int, closeBy);
    // The second title's picture does not start with the selected title, so exactly one file
    // matches.
    MainFixture f({QStringLiteral("Doom"), QStringLiteral("Quake")});
    picture(f, QStringLiteral("Doom.png"), QSize(64, 48));
    picture(f, QStringLiteral("Quake.png"), QSize(10, 10));
    QVERIFY(f.select(QStringLiteral("Doom")));
    // Set beforehand so the check below proves the single-picture path clears it.
    app().OpenedFromPicker = true;

    ViewerSeen seen;
    bool stillOpenAfterArrows = false;
    // Runs inside the viewer's modal loop, since openWindow does not return until the viewer
    // closes.
    whenModal("qv::frmScreen", [&](QWidget *w) {
        auto *viewer = static_cast<frmScreen *>(w);
        seen = {true, viewer->size(), viewer->windowTitle(), viewer->showsPicture()};
        // Without a picker list there is nothing to page through, so arrows and a letter key must
        // neither close nor resize the window.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_A})
            QTest::keyClick(viewer, key);
        stillOpenAfterArrows = viewer->isVisible() && viewer->size() == QSize(64, 48);
        // Each row closes the viewer its own way; all three must end its modal loop.
        if (closeBy == 2)
            QTest::mouseClick(viewer->Image1, Qt::LeftButton);
        else
            QTest::keyClick(viewer, closeBy == 0 ? Qt::Key_Space : Qt::Key_Escape);
    });
    QVERIFY(openWindow(QStringLiteral("ShowScreenshots"), f.main.get()));
    QVERIFY(seen.shown);
    QVERIFY(!app().OpenedFromPicker);
    // The full path of the one match is left in the shared field.
    QCOMPARE(app().ScreenshotPath, shots(f) + QStringLiteral("Doom.png"));
    // The window takes the picture's own pixel size, 64 by 48.
    QCOMPARE(seen.size, QSize(64, 48));
    QCOMPARE(seen.caption, QStringLiteral("Скриншот к Doom"));
    QVERIFY(seen.picture);
    QVERIFY(stillOpenAfterArrows);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_Screenshots::severalOpenPicker()
{
    // Both titles start with "Windows", so the shorter one matches two files.
    MainFixture f({QStringLiteral("Windows"), QStringLiteral("Windows 7")});
    picture(f, QStringLiteral("Windows.png"), QSize(8, 8));
    picture(f, QStringLiteral("Windows 7.png"), QSize(8, 8));
    QVERIFY(f.select(QStringLiteral("Windows")));
    QStringList listed;
    // With two matches the picker opens instead of the viewer.
    whenModal("qv::frmSelectScreenShot", [&](QWidget *w) {
        auto *picker = static_cast<frmSelectScreenShot *>(w);
        listed = picker->fileNames();
        picker->VistaButton3->Click();  // "Закрыть"
    });
    openWindow(QStringLiteral("ShowScreenshots"), f.main.get());
    // The picker path leaves the flag set for any viewer it opens.
    QVERIFY(app().OpenedFromPicker);
    // Name order: the space in "Windows 7.png" sorts before the dot in "Windows.png".
    QCOMPARE(listed, (QStringList{QStringLiteral("Windows 7.png"), QStringLiteral("Windows.png")}));
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_Screenshots::noTitleDisablesButtons()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    // Enabled by hand so the test can see the action turn them off; no title is selected.
    f.main->EditButton->setEnabled(true);
    f.main->Print_cmd->setEnabled(true);
    f.main->DeleteButton->setEnabled(true);
    ModalGuard guard;
    openWindow(QStringLiteral("ShowScreenshots"), f.main.get());
    // Without a title nothing opens, not even a message.
    QVERIFY(guard.opened.isEmpty());
    QVERIFY(!f.main->EditButton->isEnabled());
    QVERIFY(!f.main->Print_cmd->isEnabled());
    QVERIFY(!f.main->DeleteButton->isEnabled());
}

void tst_Screenshots::doubleClickGoesThroughSearch()
{
    MainFixture f({QStringLiteral("Windows"), QStringLiteral("Windows 7"), QStringLiteral("Doom")});
    picture(f, QStringLiteral("Windows.png"), QSize(8, 8));
    picture(f, QStringLiteral("Windows 7.png"), QSize(8, 8));
    picture(f, QStringLiteral("Windows 7_2.png"), QSize(8, 8));
    QVERIFY(f.select(QStringLiteral("Windows")));
    // Disabled first so the end check shows the selection handler ran again.
    f.main->cmdViewScreen->setEnabled(false);
    QStringList listed;
    whenModal("qv::frmSelectScreenShot", [&](QWidget *w) {
        auto *picker = static_cast<frmSelectScreenShot *>(w);
        listed = picker->fileNames();
        picker->reject();
    });
    openWindow(QStringLiteral("ListDoubleClick"), f.main.get());
    // The double click puts the selected title and a space into the search box, and the search
    // then selects the record starting with it.
    QCOMPARE(f.main->txtSearch->text(), QStringLiteral("Windows "));
    QCOMPARE(f.main->selectedTitle(), QStringLiteral("Windows 7"));
    // The picker lists the files of the newly selected title, so "Windows.png" is left out.
    QCOMPARE(listed, (QStringList{QStringLiteral("Windows 7.png"), QStringLiteral("Windows 7_2.png")}));
    QVERIFY(f.main->cmdViewScreen->isEnabled());
    QVERIFY(f.main->mnuScrShot->isEnabled());
}

void tst_Screenshots::doubleClickWithoutScreenshots()
{
    MainFixture f({QStringLiteral("Doom"), QStringLiteral("Quake")});
    picture(f, QStringLiteral("Quake.png"), QSize(8, 8));
    QVERIFY(f.select(QStringLiteral("Doom")));
    ModalGuard guard;
    // With no files for the title, the double click neither moves the selection nor opens
    // anything.
    openWindow(QStringLiteral("ListDoubleClick"), f.main.get());
    QCOMPARE(f.main->selectedTitle(), QStringLiteral("Doom"));
    QVERIFY(guard.opened.isEmpty());
    QVERIFY(!f.main->cmdViewScreen->isEnabled());
}

// ---- the picker --------------------------------------------------------------

void tst_Screenshots::pickerLayout()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    picture(f, QStringLiteral("Doom_2.png"), QSize(8, 8));
    // The picker reads the title from the shared field, not from the main window's selection.
    app().SelectedTitle = QStringLiteral("Doom");
    frmSelectScreenShot picker(f.services, f.main.get());
    QCOMPARE(picker.objectName(), QStringLiteral("frmSelectScreenShot"));
    QCOMPARE(picker.windowTitle(), QStringLiteral("Выберите скриншот"));
    QCOMPARE(picker.size(), QSize(tw(3495), tw(5625)));
    QVERIFY(picker.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!picker.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(picker.palette().color(QPalette::Window), QColor(240, 238, 224));
    QCOMPARE(picker.Label1->text(), QStringLiteral("Пожалуйста выберите нужный скриншот."));
    QCOMPARE(picker.File1->geometry(), QRect(tw(120), tw(480), tw(3255), tw(4575)));
    QCOMPARE(picker.VistaButton1->caption(), QStringLiteral("Просмотр"));
    QCOMPARE(picker.VistaButton2->caption(), QStringLiteral("Удалить"));
    QCOMPARE(picker.VistaButton3->caption(), QStringLiteral("Закрыть"));
    // Each child must be found by its object name, so every name is set and unique.
    for (QObject *o : std::initializer_list<QObject *>{picker.Label1, picker.File1, picker.VistaButton1,
                                                       picker.VistaButton2, picker.VistaButton3})
        QCOMPARE(picker.findChild<QObject *>(o->objectName()), o);
    // The list is filled while the picker is constructed.
    QCOMPARE(picker.fileNames(), (QStringList{QStringLiteral("Doom.png"), QStringLiteral("Doom_2.png")}));
    QVERIFY(!picker.windowIcon().isNull());
}

void tst_Screenshots::pickerSlang()
{
    MainFixture f({QStringLiteral("Doom")});
    // Lang is written in lower case while the Language.ini section header is capitalised; the
    // picker must still take its texts from that section.
    f.dir.write(QStringLiteral("Options.ini"), toAnsi(u"[Main]\r\nLang=тюлькин\r\n"));
    f.dir.write(QStringLiteral("Language.ini"),
                toAnsi(u"[Тюлькин]\r\nCaption=Квирквейл\r\nCaption_frmSelectScreenShot=Шо глянуть\r\n"
                       u"frmSelectScreenShot_ChooseSCR=Тыкни малюнок\r\n"
                       u"frmSelectScreenShot_Show=Зырить\r\nfrmSelectScreenShot_Delete=Стерти\r\n"));
    frmSelectScreenShot picker(f.services, f.main.get());
    QCOMPARE(picker.windowTitle(), QStringLiteral("Шо глянуть"));
    QCOMPARE(picker.Label1->text(), QStringLiteral("Тыкни малюнок"));
    QCOMPARE(picker.VistaButton1->caption(), QStringLiteral("Зырить"));
    QCOMPARE(picker.VistaButton2->caption(), QStringLiteral("Стерти"));
    // The close button has no key in the file and keeps its default text.
    QCOMPARE(picker.VistaButton3->caption(), QStringLiteral("Закрыть"));
    // Reading the settings and language files raises no message.
    QVERIFY(f.prompter.calls.isEmpty());
}

void tst_Screenshots::pickerDelete()
{
    MainFixture f({QStringLiteral("Doom")});
    for (const char *name : {"Doom.png", "Doom_2.png", "Doom_3.png"})
        picture(f, QString::fromUtf8(name), QSize(8, 8));
    app().SelectedTitle = QStringLiteral("Doom");
    frmSelectScreenShot picker(f.services, f.main.get());

    // Nothing selected: the reminder, nothing deleted.
    picker.VistaButton2->Click();
    // Only the reminder is shown.
    QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Пожалуйста выберите что нужно удалить!")});
    QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
    QCOMPARE(shotNames(f).size(), 3);

    // No keeps the file.
    picker.File1->setCurrentRow(1);
    // One No is queued; after it is used up, the next click finds no queued answer, which the test
    // expects to act as Yes.
    f.prompter.answers = {MsgResult::No};
    picker.VistaButton2->Click();
    QCOMPARE(f.prompter.last().text, QStringLiteral("Вы действительно хотите удалить этот скриншот?"));
    QCOMPARE(f.prompter.last().icon, MsgIcon::Question);
    QCOMPARE(f.prompter.last().buttons, MsgButtons::YesNo);
    QCOMPARE(shotNames(f).size(), 3);

    // Yes deletes it and fills the list again.
    picker.VistaButton2->Click();
    // Row 1 was the second file, so it is gone.
    QCOMPARE(shotNames(f), (QStringList{QStringLiteral("Doom.png"), QStringLiteral("Doom_3.png")}));
    QCOMPARE(picker.fileNames(), shotNames(f));

    // The selection is set before each click because the list is refilled after every delete.
    for (int i = 0; i < 2; ++i) {
        picker.File1->setCurrentRow(0);
        picker.VistaButton2->Click();
    }
    QVERIFY(shotNames(f).isEmpty());
    QCOMPARE(picker.File1->count(), 0);
    // The main window's button stays as it was until its selection runs again.
    ModalGuard guard;
    // With an empty list, viewing opens nothing.
    picker.VistaButton1->Click();
    QVERIFY(guard.opened.isEmpty());
}

void tst_Screenshots::pickerViewNeedsSelection()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    picture(f, QStringLiteral("Doom_2.png"), QSize(12, 9));
    app().SelectedTitle = QStringLiteral("Doom");
    // Set so a viewer opened from here pages through the picker's list.
    app().OpenedFromPicker = true;
    frmSelectScreenShot picker(f.services, f.main.get());
    {
        ModalGuard guard;
        // Neither the button nor Enter does anything while no row is selected.
        picker.VistaButton1->Click();
        QTest::keyClick(picker.File1, Qt::Key_Return);
        QVERIFY(guard.opened.isEmpty());
    }
    // A character key, Enter and a double click each view the selection.
    picker.File1->setCurrentRow(1);
    for (int how = 0; how < 3; ++how) {
        ModalGuard guard;
        if (how == 0)
            QTest::keyClick(picker.File1, Qt::Key_X);
        else if (how == 1)
            QTest::keyClick(picker.File1, Qt::Key_Return);
        else
            emit picker.File1->itemDoubleClicked(picker.File1->item(1));
        // The guard rejects the viewer at once and records its object name.
        QCOMPARE(guard.opened, QStringList{QStringLiteral("frmScreen")});
        // Each way stores the selected file's full path in the shared field before opening.
        QCOMPARE(app().ScreenshotPath, shots(f) + QStringLiteral("Doom_2.png"));
    }
    // The arrows still move the selection.
    QTest::keyClick(picker.File1, Qt::Key_Up);
    QCOMPARE(picker.File1->currentRow(), 0);
}

// ---- the viewer --------------------------------------------------------------

void tst_Screenshots::viewerPagingWraps()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(40, 30));
    picture(f, QStringLiteral("Doom_2.png"), QSize(50, 20));
    picture(f, QStringLiteral("Doom_3.png"), QSize(60, 70));
    app().SelectedTitle = QStringLiteral("Doom");
    app().OpenedFromPicker = true;
    frmSelectScreenShot picker(f.services, f.main.get());
    // Starting on the last row exercises wrapping both ways from the first key.
    picker.File1->setCurrentRow(2);

    QList<QSize> sizes;
    QList<int> pages;
    QString caption;
    whenModal("qv::frmScreen", [&](QWidget *w) {
        auto *viewer = static_cast<frmScreen *>(w);
        const auto note = [&] {
            sizes.append(viewer->size());
            // PageIndex is the position in the picker's list.
            pages.append(viewer->PageIndex);
        };
        note();
        QTest::keyClick(viewer, Qt::Key_Down);  // past the last: the first
        note();
        QTest::keyClick(viewer, Qt::Key_Up);  // before the first: the last
        note();
        QTest::keyClick(viewer, Qt::Key_Left);
        note();
        QTest::keyClick(viewer, Qt::Key_Right);
        note();
        caption = viewer->windowTitle();
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    // Opens the viewer modally on the selected row; the callback above runs inside it.
    picker.viewSelected();
    // Left and Right page like Up and Down: from index 2, Down wraps to 0, Up wraps back to 2,
    // Left goes to 1, Right returns to 2.
    QCOMPARE(pages, (QList<int>{2, 0, 2, 1, 2}));
    // Each page resizes the window to that picture's size.
    QCOMPARE(sizes, (QList<QSize>{{60, 70}, {40, 30}, {60, 70}, {50, 20}, {60, 70}}));
    QCOMPARE(caption, QStringLiteral("Скриншот к Doom"));
    // Paging leaves the shared path and the picker's selection alone.
    QCOMPARE(app().ScreenshotPath, shots(f) + QStringLiteral("Doom_3.png"));
    QCOMPARE(picker.File1->currentRow(), 2);
}

void tst_Screenshots::viewerCaption_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("caption");
    // Without Options.ini the default caption is used.
    QTest::newRow("russian") << QString() << QStringLiteral("Скриншот к Doom");
    // Only the exact lower-case value picks the slang caption; the capitalised row falls back to
    // the default.
    QTest::newRow("slang") << QStringLiteral("тюлькин") << QStringLiteral("Малюног к Doom");
    QTest::newRow("other value") << QStringLiteral("Тюлькин") << QStringLiteral("Скриншот к Doom");
}

void tst_Screenshots::viewerCaption()
{
    QFETCH(QString, lang);
    QFETCH(QString, caption);
    MainFixture f({QStringLiteral("Doom")});
    if (!lang.isEmpty())
        f.dir.write(QStringLiteral("Options.ini"), toAnsi(QStringLiteral("[Main]\r\nLang=") + lang));
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    app().SelectedTitle = QStringLiteral("Doom");
    app().ScreenshotPath = shots(f) + QStringLiteral("Doom.png");
    frmScreen viewer(f.services, f.main.get());
    // load() reports whether the file could be opened and must succeed here.
    QVERIFY(viewer.load());
    QCOMPARE(viewer.windowTitle(), caption);
    QCOMPARE(viewer.objectName(), QStringLiteral("frmScreen"));
    QCOMPARE(viewer.Image1->objectName(), QStringLiteral("Image1"));
    // The picture label sits at the window's origin.
    QCOMPARE(viewer.Image1->pos(), QPoint(0, 0));
}

void tst_Screenshots::viewerLook()
{
    MainFixture f({QStringLiteral("Doom")});
    // TraspLevel is on a 0 to 255 scale and OnTop takes True.
    f.dir.write(QStringLiteral("Options.ini"), "[Main]\r\nTraspLevel=200\r\nOnTop=True\r\n");
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    app().ScreenshotPath = shots(f) + QStringLiteral("Doom.png");
    frmScreen viewer(f.services, f.main.get());
    QVERIFY(viewer.load());
    // Opacity must be 200/255, about 0.784, within 1.5/255 to allow for rounding in the stored
    // opacity.
    QVERIFY(qAbs(viewer.windowOpacity() - 200 / 255.0) < 1.5 / 255.0);
    QVERIFY(viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(viewer.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!viewer.windowIcon().isNull());
}

void tst_Screenshots::viewerUnreadablePicture()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(40, 30));
    f.dir.write(QStringLiteral("ScreenShots/Doom.txt"), "not a picture");
    picture(f, QStringLiteral("Doom_3.png"), QSize(60, 70));
    app().SelectedTitle = QStringLiteral("Doom");

    // Opened on it: the window says so rather than staying empty.
    app().OpenedFromPicker = false;
    app().ScreenshotPath = shots(f) + QStringLiteral("Doom.txt");
    {
        frmScreen viewer(f.services, f.main.get());
        // A file that exists but is no picture still loads; only a missing file makes load() fail.
        QVERIFY(viewer.load());
        QVERIFY(!viewer.showsPicture());
        QVERIFY(viewer.Image1->text().contains(QStringLiteral("Doom.txt")));
        // The window is sized for the message, larger than 50 by 30.
        QVERIFY(viewer.width() > 50 && viewer.height() > 30);
    }

    // Paging onto it stops there and says so; the next key goes on.
    app().OpenedFromPicker = true;
    app().ScreenshotPath = shots(f) + QStringLiteral("Doom.png");
    const QStringList list{QStringLiteral("Doom.png"), QStringLiteral("Doom.txt"),
                           QStringLiteral("Doom_3.png")};
    // Given a list and a start index, the viewer pages within that list.
    frmScreen viewer(f.services, f.main.get(), list, 0);
    QVERIFY(viewer.load());
    QVERIFY(viewer.showsPicture());
    viewer.page(+1);
    // PageIndex is a qint16, so the expected value is cast for QCOMPARE's matching types.
    QCOMPARE(viewer.PageIndex, qint16(1));
    QVERIFY(!viewer.showsPicture());
    QVERIFY(viewer.Image1->text().startsWith(QStringLiteral("Не удалось показать скриншот\nDoom.txt")));
    viewer.page(+1);
    QVERIFY(viewer.showsPicture());
    // After the message page the window takes the next picture's 60 by 70 size and the label text
    // is cleared.
    QCOMPARE(viewer.size(), QSize(60, 70));
    QVERIFY(viewer.Image1->text().isEmpty());
}

void tst_Screenshots::viewerMissingFile()
{
    MainFixture f({QStringLiteral("Doom")});
    app().ScreenshotPath = shots(f) + QStringLiteral("Doom.png");
    frmScreen viewer(f.services, f.main.get());
    // A missing file makes load() fail.
    QVERIFY(!viewer.load());
    ModalGuard guard;
    // The free function opens nothing for a missing file, not even a message.
    showScreenshotViewer(f.services, f.main.get());
    QVERIFY(guard.opened.isEmpty());
}

void tst_Screenshots::pagingPosition_data()
{
    // screen is the available area, outer the window's frame size, allowance an extra width and
    // height, expected the top-left corner.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("allowance");
    // First row: x = (1000 - 208 - 8) / 2 = 392 and y = (800 - 130 - 30) / 2 = 320.
    QTest::addColumn<QPoint>("expected");

    // The allowance, already in the outer size, counts once more.
    QTest::newRow("allowance twice") << QRect(0, 0, 1000, 800) << QSize(208, 130) << QSize(8, 30)
                                     << QPoint(500 - 108, 400 - 80);
    // Plain centring: (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350.
    QTest::newRow("no frame") << QRect(0, 0, 1000, 800) << QSize(200, 100) << QSize(0, 0)
                              << QPoint(400, 350);
    // The screen's left edge is added: 1000 + 400 = 1400.
    QTest::newRow("second screen") << QRect(1000, 0, 1000, 800) << QSize(200, 100) << QSize(0, 0)
                                   << QPoint(1400, 350);
    // (1000 - 990 - 20) / 2 = -5 and (800 - 780 - 40) / 2 = -10 are pulled back to the screen's
    // edge, since the window itself fits.
    QTest::newRow("would stick out: back on screen")
        << QRect(0, 0, 1000, 800) << QSize(990, 780) << QSize(20, 40) << QPoint(0, 0);
    // When the window is bigger than the screen, the centred offsets (1000 - 1400) / 2 = -200 and
    // (800 - 1000) / 2 = -100 stand.
    QTest::newRow("larger than the screen: negative")
        << QRect(0, 0, 1000, 800) << QSize(1400, 1000) << QSize(0, 0) << QPoint(-200, -100);
}

void tst_Screenshots::pagingPosition()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, outer);
    QFETCH(QSize, allowance);
    QFETCH(QPoint, expected);
    // A static function, so no window or fixture is needed.
    QCOMPARE(frmScreen::pagingPosition(screen, outer, allowance), expected);
}

// QTEST_MAIN supplies main() with an application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_Screenshots)
#include "tst_screenshots.moc"
