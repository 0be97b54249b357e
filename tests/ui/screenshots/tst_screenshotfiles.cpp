/*
 * Qt Test cases for screenshot files of catalogue titles: storing a picked image under a name
 * built from the title, listing the files that belong to a title, and showing them in a viewer or
 * a picker. Each test builds a MainFixture with some titles and writes files into its folder. It
 * selects a title and queues answers for the fake file dialog and prompter, then calls
 * addScreenshot, showScreenshots or openTitleScreenshots. It checks the files on disk, the prompts
 * recorded and the window state. Modal windows are handled by whenModal callbacks that inspect and
 * close them, or counted by a ModalGuard when none may open.
 */
#include "MountedFolder.h"
#include "ScreenshotFixture.h"

#include "core/CodePage.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/screenshots/ScreenshotFiles.h"
#include "ui/screenshots/ScreenshotViewer.h"
#include "ui/screenshots/ScreenshotPicker.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStorageInfo>

#include <memory>

using namespace qv;
using test::MainFixture;
using test::ModalGuard;
using test::picture;
using test::shotNames;
using test::shots;
using test::whenModal;

namespace {

// What the viewer showed while it was open.
struct ViewerSeen {
    // Set to true by the viewer callback, so a test can tell that the viewer really opened.
    bool shown = false;
    // The viewer's size when it opened, which must equal the picture's pixel size.
    QSize size;
    QString caption;
    // Whether the viewer reported, through showsPicture, that it displays an image.
    bool picture = false;
};

}  // namespace

// QTEST_MAIN runs every private slot as a test, and each slot ending in _data supplies the rows
// for the slot of the same name.
class tst_ScreenshotFiles final : public QObject {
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
    void addOnAFullDisk();

    void listing_data();
    void listing();
    void oneScreenshotOpensViewer_data();
    void oneScreenshotOpensViewer();
    void severalOpenPicker();
    void noTitleDisablesButtons();
    void doubleClickGoesThroughSearch();
    void doubleClickWithoutScreenshots();
    void titleOfForbiddenCharactersOnly();

};

// ---- adding ----------------------------------------------------------------

void tst_ScreenshotFiles::addNames_data()
{
    // title names the record, chosen is a file under pics, existing lists files already in
    // ScreenShots, answer is queued for the prompter (empty means nothing is queued and no
    // question is expected), and stored is the file name the new bytes must land in.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");

    // Colon and question mark are dropped and the rest is kept: "Half-Life: Blue Shift?" becomes
    // "Half-Life Blue Shift", plus ".jpg" from the chosen file.
    QTest::newRow("colon and question mark")
        << QStringLiteral("Half-Life: Blue Shift?") << QStringLiteral("shot.jpg") << QStringList{}
        << QString() << QStringLiteral("Half-Life Blue Shift.jpg");
    // Only the last three characters of the chosen extension survive, so "shot.jpeg" is stored as
    // "Doom.peg".
    QTest::newRow(".jpeg gives peg") << QStringLiteral("Doom") << QStringLiteral("shot.jpeg")
                                     << QStringList{} << QString() << QStringLiteral("Doom.peg");
    QTest::newRow(".JPG keeps its case") << QStringLiteral("Doom") << QStringLiteral("SHOT.JPG")
                                         << QStringList{} << QString() << QStringLiteral("Doom.JPG");
    // "Windows 7.jpg" is taken, so the prompter is asked once and its answer "2" is added after an
    // underscore, giving "Windows 7_2.jpg".
    QTest::newRow("taken: the answer goes after the title")
        << QStringLiteral("Windows 7") << QStringLiteral("a.jpg")
        << QStringList{QStringLiteral("Windows 7.jpg")} << QStringLiteral("2")
        << QStringLiteral("Windows 7_2.jpg");
    // The name check ignores case: an existing "DOOM.JPG" makes "Doom.jpg" taken, and the answer
    // "x" gives "Doom_x.jpg".
    QTest::newRow("taken in another case")
        << QStringLiteral("Doom") << QStringLiteral("a.jpg") << QStringList{QStringLiteral("DOOM.JPG")}
        << QStringLiteral("x") << QStringLiteral("Doom_x.jpg");
    // The answer leads to a name that already exists; that file gets the new bytes, and there is
    // still only one question.
    QTest::newRow("same answer replaces")
        << QStringLiteral("Windows 7") << QStringLiteral("a.jpg")
        << QStringList{QStringLiteral("Windows 7.jpg"), QStringLiteral("Windows 7_2.jpg")}
        << QStringLiteral("2") << QStringLiteral("Windows 7_2.jpg");
    // Names that would be empty or hidden stay visible, in full-width
    // look-alikes; a hidden file left from before is no screenshot of them.
    QTest::newRow("forbidden characters only")
        << QStringLiteral("???") << QStringLiteral("a.jpg") << QStringList{QStringLiteral(".jpg")}
        << QString() << QStringLiteral("？？？.jpg");
    // The full-width form itself counts as taken, so the answer suffix is added to it.
    QTest::newRow("forbidden characters only, taken")
        << QStringLiteral("<*>") << QStringLiteral("a.jpg") << QStringList{QStringLiteral("＜＊＞.jpg")}
        << QStringLiteral("2") << QStringLiteral("＜＊＞_2.jpg");
    // Leading dots become full-width full stops, so the stored name does not start with a dot.
    QTest::newRow("leading dots") << QStringLiteral("..NET") << QStringLiteral("a.gif")
                                  << QStringList{} << QString() << QStringLiteral("．．NET.gif");
}

void tst_ScreenshotFiles::addNames()
{
    QFETCH(QString, title);
    QFETCH(QString, chosen);
    QFETCH(QStringList, existing);
    QFETCH(QString, answer);
    QFETCH(QString, stored);

    MainFixture f({title});
    // Creates the ScreenShots folder even when no existing file is written into it.
    QDir().mkpath(shots(f));
    for (const QString &name : existing)
        f.dir.write(QStringLiteral("ScreenShots/") + name, "old");
    const QString source = f.dir.file(QStringLiteral("pics/") + chosen);
    f.dir.write(QStringLiteral("pics/") + chosen, "new picture bytes");
    QVERIFY(f.select(title));
    // With no existing files the title has no screenshot, so the button must start disabled.
    QVERIFY(!f.ui().screenshotButton()->isEnabled() || !existing.isEmpty());

    f.dialogs.answerFile(source);
    // An answer is queued only for rows where the name is expected to be taken.
    if (!answer.isEmpty())
        f.prompter.inputAnswers.append(answer);
    addScreenshot(*f.main, f.services);

    QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/") + stored), QByteArray("new picture bytes"));
    // Every other file that was already there keeps its old bytes.
    for (const QString &name : existing)
        if (name != stored)
            QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/") + name), QByteArray("old"));
    QStringList expected = existing;
    if (!expected.contains(stored))
        expected.append(stored);
    // Files starting with a dot are expected not to appear in shotNames, so the leftover ".jpg" of
    // the forbidden-characters row drops out of the expected list.
    expected.removeIf([](const QString &name) { return name.startsWith(QLatin1Char('.')); });
    expected.sort();
    QCOMPARE(shotNames(f), expected);
    // No queued answer means no prompt of any kind. Otherwise exactly one input prompt is
    // expected, with this text and caption and an empty default.
    if (answer.isEmpty()) {
        QVERIFY(f.prompter.calls.isEmpty());
    } else {
        QCOMPARE(f.prompter.calls.size(), 1);
        QVERIFY(f.prompter.last().isInput);
        QCOMPARE(f.prompter.last().text, QStringLiteral("Пожалуйста введите префикс скриншота"));
        QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
        QVERIFY(f.prompter.last().defaultText.isEmpty());
    }
    // The selection ran again and found the file.
    QVERIFY(f.ui().screenshotButton()->isEnabled());
    // The menu action follows the button's state.
    QVERIFY(f.ui().screenshotAction()->isEnabled());
}

void tst_ScreenshotFiles::addDialogSetUp()
{
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    // What the last user of the shared dialog chose is proposed again.
    f.dialogs.answerFile(f.dir.file(QStringLiteral("Doom")));
    // saveRecord uses the shared file dialog first, with the answer queued above.
    f.main->saveRecord();
    addScreenshot(*f.main, f.services);

    // The request under test is the second one, made by addScreenshot after saveRecord's.
    QCOMPARE(f.dialogs.fileRequests.size(), 2);
    const FileDialogRequest &r = f.dialogs.fileRequests.at(1);
    // It is an open dialog, not a save dialog, it is owned by the main window, and its title names
    // the record.
    QVERIFY(!r.save);
    QCOMPARE(r.owner, f.main.get());
    QCOMPARE(r.title, QStringLiteral("Добавление скриншота для записи Doom"));
    // chopped(4) strips ".txt", so the proposed name is the fixture path "Doom" that was answered
    // to saveRecord.
    QCOMPARE(r.fileName, f.dir.file(QStringLiteral("Doom.txt")).chopped(4));
    QCOMPARE(r.filters.size(), 1);
    // The single filter lists jpg, gif and bmp, and its masks match the description.
    QCOMPARE(r.filters.constFirst().description, QStringLiteral("Изображения *.jpg *.gif *.bmp"));
    QCOMPARE(r.filters.constFirst().masks,
             (QStringList{QStringLiteral("*.jpg"), QStringLiteral("*.gif"), QStringLiteral("*.bmp")}));
}

void tst_ScreenshotFiles::addStops_data()
{
    QTest::addColumn<bool>("cancelDialog");
    // Two ways to stop without changes: cancelling the dialog, which asks nothing, or leaving the
    // question about the taken "Doom.jpg" unanswered.
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("empty answer") << false;
}

void tst_ScreenshotFiles::addStops()
{
    QFETCH(bool, cancelDialog);
    MainFixture f({QStringLiteral("Doom")});
    f.dir.write(QStringLiteral("ScreenShots/Doom.jpg"), "old");
    f.dir.write(QStringLiteral("a.jpg"), "new");
    QVERIFY(f.select(QStringLiteral("Doom")));
    if (cancelDialog)
        f.dialogs.cancelFile();
    else
        f.dialogs.answerFile(f.dir.file(QStringLiteral("a.jpg")));
    addScreenshot(*f.main, f.services);
    // In both rows the folder and the old file stay as they were.
    QCOMPARE(shotNames(f), QStringList{QStringLiteral("Doom.jpg")});
    QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/Doom.jpg")), QByteArray("old"));
    QCOMPARE(f.prompter.calls.size(), cancelDialog ? 0 : 1);
}

void tst_ScreenshotFiles::addFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");
    // reason is the expected start of the message after its first line. The slash row checks only
    // the opening word of the same message.
    QTest::newRow("answer with a colon")
        << QStringLiteral("a.jpg") << QStringLiteral("a:b")
        << QStringLiteral("Префикс не может содержать символы \\ / : * ? \" < > |");
    QTest::newRow("answer with a slash")
        << QStringLiteral("a.jpg") << QStringLiteral("../x") << QStringLiteral("Префикс");
    QTest::newRow("source gone") << QStringLiteral("gone.jpg") << QStringLiteral("2")
                                 << QStringLiteral("Не удалось прочитать файл ");
    QTest::newRow("source is a folder") << QStringLiteral("dir.jpg") << QStringLiteral("2")
                                        << QStringLiteral("Не удалось прочитать файл ");
}

void tst_ScreenshotFiles::addFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    MainFixture f({QStringLiteral("Doom")});
    f.dir.write(QStringLiteral("ScreenShots/Doom.jpg"), "old");
    f.dir.write(QStringLiteral("a.jpg"), "new");
    QDir().mkpath(f.dir.file(QStringLiteral("dir.jpg")));
    QVERIFY(f.select(QStringLiteral("Doom")));
    f.dialogs.answerFile(f.dir.file(source));
    f.prompter.inputAnswers.append(answer);
    addScreenshot(*f.main, f.services);

    // First the question about the taken "Doom.jpg", then the failure message.
    QCOMPARE(f.prompter.calls.size(), 2);  // the question, then the failure
    const test::PromptCall &failure = f.prompter.last();
    QVERIFY2(failure.text.startsWith(QStringLiteral("Не удалось добавить скриншот.\n") + reason),
             qPrintable(failure.text));
    QCOMPARE(failure.icon, MsgIcon::Critical);
    // Nothing half-written anywhere, the old file untouched.
    QCOMPARE(shotNames(f), QStringList{QStringLiteral("Doom.jpg")});
    QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/Doom.jpg")), QByteArray("old"));
    // Checks that no x.jpg, the tail of the slash row's answer, appeared in the fixture folder.
    QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("x.jpg"))));
}

void tst_ScreenshotFiles::addCreatesMissingFolder()
{
    MainFixture f({QStringLiteral("Doom")});
    f.dir.write(QStringLiteral("a.bmp"), "bmp");
    // The ScreenShots folder does not exist before the call.
    QVERIFY(!QFileInfo::exists(shots(f)));
    QVERIFY(f.select(QStringLiteral("Doom")));
    f.dialogs.answerFile(f.dir.file(QStringLiteral("a.bmp")));
    addScreenshot(*f.main, f.services);
    // With the folder missing no name can be taken, so nothing is asked and "a.bmp" is stored as
    // "Doom.bmp".
    QVERIFY(f.prompter.calls.isEmpty());
    QCOMPARE(f.dir.read(QStringLiteral("ScreenShots/Doom.bmp")), QByteArray("bmp"));
}

// A full disk is named, not left to the system's "unknown error".
void tst_ScreenshotFiles::addOnAFullDisk()
{
    MainFixture f({QStringLiteral("Doom")});
    // The source is 256 KiB, four times the 64 KiB that the target can hold.
    f.dir.write(QStringLiteral("a.jpg"), QByteArray(256 * 1024, 'j'));
    // ScreenShots on a file system of 64 KiB, or the process's file size
    // limit where none can be mounted.
    test::MountedFolder mounted(64 * 1024, false);
    std::unique_ptr<test::FileSizeLimit> sizeLimit;
    if (mounted.isValid()) {
        // shots(f) ends with a separator, as the message check below shows, so chopped(1) gives
        // the folder path that is made a link to the small mount.
        QVERIFY(QFile::link(mounted.path(), shots(f).chopped(1)));
    } else {
        QVERIFY(QDir().mkpath(shots(f)));
        // When no mount is possible, a 64 KiB file size limit on the whole process makes the write
        // fail instead.
        sizeLimit = std::make_unique<test::FileSizeLimit>(64 * 1024);
        QVERIFY(sizeLimit->isValid());
    }
    QVERIFY(f.select(QStringLiteral("Doom")));
    f.dialogs.answerFile(f.dir.file(QStringLiteral("a.jpg")));
    addScreenshot(*f.main, f.services);
    // The limit is lifted right after the call, so the checks below are not subject to it.
    sizeLimit.reset();

    // The folder starts empty, so the only prompt is the failure.
    QCOMPARE(f.prompter.calls.size(), 1);
    // The expected text names the root path and device of the disk that holds ScreenShots.
    const QStorageInfo disk(shots(f));
    const QString text = f.prompter.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Не удалось добавить скриншот.\nНе удалось записать файл ") +
                             shots(f) + QStringLiteral("Doom.jpg: на диске «") + disk.rootPath() +
                             QStringLiteral("» (") + QString::fromLocal8Bit(disk.device()) +
                             QStringLiteral(") нет места.")),
             qPrintable(text));
    // No partial "Doom.jpg" is left behind.
    QCOMPARE(shotNames(f), QStringList());
}

// ---- listing and opening ---------------------------------------------------

void tst_ScreenshotFiles::listing_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    // A file belongs to a title when its name starts with the title, ignoring case. So "Windows"
    // also takes "Windows 7.png" and "windows 7_b.png", but not the file inside "Windows folder".
    // The row's order is the order required.
    QTest::newRow("Windows takes Windows 7 too")
        << QStringLiteral("Windows")
        << QStringList{QStringLiteral("Windows 7.png"), QStringLiteral("windows 7_b.png"),
                       QStringLiteral("Windows.png")};
    QTest::newRow("case ignored") << QStringLiteral("WINDOWS 7")
                                  << QStringList{QStringLiteral("Windows 7.png"),
                                                 QStringLiteral("windows 7_b.png")};
    // The title is cleaned the same way as when adding: "Half-Life: Blue?" looks for "Half-Life
    // Blue".
    QTest::newRow("cleaned title") << QStringLiteral("Half-Life: Blue?")
                                   << QStringList{QStringLiteral("Half-Life Blue.png")};
    // Not every file of the folder: only those named for it.
    QTest::newRow("forbidden characters only") << QStringLiteral(":?*")
                                               << QStringList{QStringLiteral("：？＊.png")};
    // No file starts with "Quake", so the list is empty.
    QTest::newRow("none") << QStringLiteral("Quake") << QStringList{};
}

void tst_ScreenshotFiles::listing()
{
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    // listScreenshots takes only a title, so a bare program folder is enough and no main window is
    // built.
    test::TempProgramDir dir;
    // Decoys: a hidden file, a file in a subfolder, the bare ".png" and names of other titles.
    for (const char *name : {"Doom.png", "Windows.png", "Windows 7.png", "windows 7_b.png",
                             "Half-Life Blue.png", ".hidden.png", "Windows folder/x.png",
                             "：？＊.png", ".png"})
        dir.write(QStringLiteral("ScreenShots/") + QString::fromUtf8(name), "x");
    QStringList got = listScreenshots(title);
    QStringList want = expected;
    // Compared as sets first for a readable failure, then in order.
    QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(want.begin(), want.end()));
    QCOMPARE(got, want);
}

void tst_ScreenshotFiles::oneScreenshotOpensViewer_data()
{
    QTest::addColumn<int>("closeBy");  // 0 Space, 1 Esc, 2 click
    QTest::newRow("Space") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("click") << 2;
}

void tst_ScreenshotFiles::oneScreenshotOpensViewer()
{
    QFETCH(int, closeBy);
    MainFixture f({QStringLiteral("Doom"), QStringLiteral("Quake")});
    picture(f, QStringLiteral("Doom.png"), QSize(64, 48));
    picture(f, QStringLiteral("Quake.png"), QSize(10, 10));
    QVERIFY(f.select(QStringLiteral("Doom")));
    // Set beforehand so the test can check that opening a single screenshot clears it.
    app().openedFromPicker = true;

    ViewerSeen seen;
    bool stillOpenAfterArrows = false;
    // Runs once the viewer is shown modally. It records what the viewer shows, then checks that
    // arrows and "A" neither close it nor resize it, then closes it the way the row chooses.
    whenModal("qv::ScreenshotViewer", [&](QWidget *w) {
        auto *viewer = static_cast<ScreenshotViewer *>(w);
        seen = {true, viewer->size(), viewer->windowTitle(), viewer->showsPicture()};
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_A})
            QTest::keyClick(viewer, key);
        stillOpenAfterArrows = viewer->isVisible() && viewer->size() == QSize(64, 48);
        if (closeBy == 2)
            QTest::mouseClick(viewer->screenshotLabel, Qt::LeftButton);
        else
            QTest::keyClick(viewer, closeBy == 0 ? Qt::Key_Space : Qt::Key_Escape);
    });
    // Doom has exactly one screenshot, so the viewer opens directly instead of the picker.
    showScreenshots(*f.main, f.services);
    QVERIFY(seen.shown);
    QVERIFY(!app().openedFromPicker);
    // The path of the picture shown is kept in app().screenshotPath.
    QCOMPARE(app().screenshotPath, shots(f) + QStringLiteral("Doom.png"));
    QCOMPARE(seen.size, QSize(64, 48));
    // The window title names the record.
    QCOMPARE(seen.caption, QStringLiteral("Скриншот к Doom"));
    QVERIFY(seen.picture);
    QVERIFY(stillOpenAfterArrows);
    // Closing left no modal window open.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_ScreenshotFiles::severalOpenPicker()
{
    // "Windows" matches both files by prefix, so showScreenshots opens the picker instead of the
    // viewer.
    MainFixture f({QStringLiteral("Windows"), QStringLiteral("Windows 7")});
    picture(f, QStringLiteral("Windows.png"), QSize(8, 8));
    picture(f, QStringLiteral("Windows 7.png"), QSize(8, 8));
    QVERIFY(f.select(QStringLiteral("Windows")));
    QStringList listed;
    whenModal("qv::ScreenshotPicker", [&](QWidget *w) {
        auto *picker = static_cast<ScreenshotPicker *>(w);
        listed = picker->fileNames();
        // Emits the signal directly, without a mouse click.
        picker->closeButton->clicked();  // "Закрыть"
    });
    showScreenshots(*f.main, f.services);
    // Opening through the picker sets the flag that the single-shot path clears.
    QVERIFY(app().openedFromPicker);
    // The picker lists the files in the same order listScreenshots returns them.
    QCOMPARE(listed, (QStringList{QStringLiteral("Windows 7.png"), QStringLiteral("Windows.png")}));
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_ScreenshotFiles::noTitleDisablesButtons()
{
    // No title is selected before showScreenshots in this test.
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    // The buttons are enabled first, so the checks below prove that the call disabled them.
    f.ui().editButton()->setEnabled(true);
    f.ui().printButton()->setEnabled(true);
    f.ui().deleteButton()->setEnabled(true);
    ModalGuard guard;
    showScreenshots(*f.main, f.services);
    // With no title selected, nothing modal opens.
    QVERIFY(guard.opened.isEmpty());
    QVERIFY(!f.ui().editButton()->isEnabled());
    QVERIFY(!f.ui().printButton()->isEnabled());
    QVERIFY(!f.ui().deleteButton()->isEnabled());
}

void tst_ScreenshotFiles::doubleClickGoesThroughSearch()
{
    MainFixture f({QStringLiteral("Windows"), QStringLiteral("Windows 7"), QStringLiteral("Doom")});
    picture(f, QStringLiteral("Windows.png"), QSize(8, 8));
    picture(f, QStringLiteral("Windows 7.png"), QSize(8, 8));
    picture(f, QStringLiteral("Windows 7_2.png"), QSize(8, 8));
    QVERIFY(f.select(QStringLiteral("Windows")));
    // Disabled first, so the checks at the end prove that the call re-enabled it.
    f.ui().screenshotButton()->setEnabled(false);
    QStringList listed;
    whenModal("qv::ScreenshotPicker", [&](QWidget *w) {
        auto *picker = static_cast<ScreenshotPicker *>(w);
        listed = picker->fileNames();
        // Closes the picker as a cancel.
        picker->reject();
    });
    openTitleScreenshots(*f.main, f.services);
    // Afterwards the search box holds "Windows " and "Windows 7" is selected, so the picker lists
    // only its two files and not "Windows.png".
    QCOMPARE(f.ui().searchEdit()->text(), QStringLiteral("Windows "));
    QCOMPARE(f.main->selectedTitle(), QStringLiteral("Windows 7"));
    QCOMPARE(listed, (QStringList{QStringLiteral("Windows 7.png"), QStringLiteral("Windows 7_2.png")}));
    QVERIFY(f.ui().screenshotButton()->isEnabled());
    QVERIFY(f.ui().screenshotAction()->isEnabled());
}

void tst_ScreenshotFiles::doubleClickWithoutScreenshots()
{
    MainFixture f({QStringLiteral("Doom"), QStringLiteral("Quake")});
    picture(f, QStringLiteral("Quake.png"), QSize(8, 8));
    QVERIFY(f.select(QStringLiteral("Doom")));
    ModalGuard guard;
    openTitleScreenshots(*f.main, f.services);
    // Doom has no screenshot, so the selection stays, nothing opens and the button stays disabled.
    QCOMPARE(f.main->selectedTitle(), QStringLiteral("Doom"));
    QVERIFY(guard.opened.isEmpty());
    QVERIFY(!f.ui().screenshotButton()->isEnabled());
}

void tst_ScreenshotFiles::titleOfForbiddenCharactersOnly()
{
    // Added, then found and shown as any other title's, and no other
    // title's screenshot is taken for its own.
    MainFixture f({QStringLiteral("???"), QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    QVERIFY(f.select(QStringLiteral("???")));
    QVERIFY(!f.ui().screenshotButton()->isEnabled());
    // A real 72 by 40 image is written so that the viewer's size can be compared with it.
    QImage shot(QSize(72, 40), QImage::Format_RGB32);
    shot.fill(Qt::red);
    QDir().mkpath(f.dir.file(QStringLiteral("pics")));
    QVERIFY(shot.save(f.dir.file(QStringLiteral("pics/a.png")), "PNG"));
    f.dialogs.answerFile(f.dir.file(QStringLiteral("pics/a.png")));
    addScreenshot(*f.main, f.services);
    // The new file is stored under the full-width name and sits next to "Doom.png".
    QCOMPARE(shotNames(f), (QStringList{QStringLiteral("Doom.png"), QStringLiteral("？？？.png")}));

    QVERIFY(f.select(QStringLiteral("Doom")));
    QVERIFY(f.select(QStringLiteral("???")));
    QVERIFY(f.ui().screenshotButton()->isEnabled());
    QSize seen;
    whenModal("qv::ScreenshotViewer", [&](QWidget *w) {
        seen = w->size();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    showScreenshots(*f.main, f.services);
    // The viewer shows the full-width file, not "Doom.png".
    QCOMPARE(app().screenshotPath, shots(f) + QStringLiteral("？？？.png"));
    QCOMPARE(seen, QSize(72, 40));
}

QTEST_MAIN(tst_ScreenshotFiles)
#include "tst_screenshotfiles.moc"
