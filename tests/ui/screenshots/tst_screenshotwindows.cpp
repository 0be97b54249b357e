/*
 * Checks the screenshot picker and viewer windows directly: the picker's layout, its captions from
 * a language file, deleting and viewing from its list, and the viewer's caption, look, paging and
 * handling of unreadable or missing files. Each test builds a MainFixture with its own program
 * folder, writes pictures through the shared test helpers, sets the app() fields selectedTitle,
 * openedFromPicker and screenshotPath that the windows read, then constructs the window itself.
 * Modal viewers are driven from whenModal callbacks or rejected and recorded by ModalGuard. The
 * paging position rule is tested as a pure static function.
 */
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

using namespace qv;
using test::MainFixture;
using test::ModalGuard;
using test::picture;
using test::shotNames;
using test::shots;
using test::whenModal;

class tst_ScreenshotWindows final : public QObject {
    Q_OBJECT

private slots:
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

// ---- the picker --------------------------------------------------------------

void tst_ScreenshotWindows::pickerLayout()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    picture(f, QStringLiteral("Doom_2.png"), QSize(8, 8));
    // The picker reads the title from the shared field, not from the main window's selection.
    app().selectedTitle = QStringLiteral("Doom");
    ScreenshotPicker picker(f.services, f.main.get());
    QCOMPARE(picker.objectName(), QStringLiteral("frmSelectScreenShot"));
    QCOMPARE(picker.windowTitle(), QStringLiteral("Выберите скриншот"));
    QCOMPARE(picker.size(), QSize(tw(3495), tw(5625)));
    QVERIFY(picker.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!picker.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(picker.palette().color(QPalette::Window), QColor(240, 238, 224));
    QCOMPARE(picker.promptLabel->text(), QStringLiteral("Пожалуйста выберите нужный скриншот."));
    QCOMPARE(picker.fileList->geometry(), QRect(tw(120), tw(480), tw(3255), tw(4575)));
    QCOMPARE(picker.viewButton->caption(), QStringLiteral("Просмотр"));
    QCOMPARE(picker.deleteButton->caption(), QStringLiteral("Удалить"));
    QCOMPARE(picker.closeButton->caption(), QStringLiteral("Закрыть"));
    // Each child must be found by its object name, so every name is set and unique.
    for (QObject *o : std::initializer_list<QObject *>{picker.promptLabel, picker.fileList, picker.viewButton,
                                                       picker.deleteButton, picker.closeButton})
        QCOMPARE(picker.findChild<QObject *>(o->objectName()), o);
    // The list is filled while the picker is constructed.
    QCOMPARE(picker.fileNames(), (QStringList{QStringLiteral("Doom.png"), QStringLiteral("Doom_2.png")}));
    QVERIFY(!picker.windowIcon().isNull());
}

void tst_ScreenshotWindows::pickerSlang()
{
    MainFixture f({QStringLiteral("Doom")});
    // Lang is lower case while the section header is capitalised; the texts must still come from
    // that section.
    f.dir.write(QStringLiteral("Options.ini"), toAnsi(u"[Main]\r\nLang=тюлькин\r\n"));
    f.dir.write(QStringLiteral("Language.ini"),
                toAnsi(u"[Тюлькин]\r\nCaption=Квирквейл\r\nCaption_frmSelectScreenShot=Шо глянуть\r\n"
                       u"frmSelectScreenShot_ChooseSCR=Тыкни малюнок\r\n"
                       u"frmSelectScreenShot_Show=Зырить\r\nfrmSelectScreenShot_Delete=Стерти\r\n"));
    ScreenshotPicker picker(f.services, f.main.get());
    QCOMPARE(picker.windowTitle(), QStringLiteral("Шо глянуть"));
    QCOMPARE(picker.promptLabel->text(), QStringLiteral("Тыкни малюнок"));
    QCOMPARE(picker.viewButton->caption(), QStringLiteral("Зырить"));
    QCOMPARE(picker.deleteButton->caption(), QStringLiteral("Стерти"));
    // The close button has no key in the file and keeps its default text.
    QCOMPARE(picker.closeButton->caption(), QStringLiteral("Закрыть"));
    QVERIFY(f.prompter.calls.isEmpty());
}

void tst_ScreenshotWindows::pickerDelete()
{
    MainFixture f({QStringLiteral("Doom")});
    for (const char *name : {"Doom.png", "Doom_2.png", "Doom_3.png"})
        picture(f, QString::fromUtf8(name), QSize(8, 8));
    app().selectedTitle = QStringLiteral("Doom");
    ScreenshotPicker picker(f.services, f.main.get());

    // Nothing selected: the reminder, nothing deleted.
    picker.deleteButton->clicked();
    QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Пожалуйста выберите что нужно удалить!")});
    QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
    QCOMPARE(shotNames(f).size(), 3);

    // No keeps the file.
    picker.fileList->setCurrentRow(1);
    // One No is queued; after it is used up, the next click finds no queued answer, which the test
    // expects to act as Yes.
    f.prompter.answers = {MsgResult::No};
    // Calling the signal emits it directly, so this acts as a click without a mouse.
    picker.deleteButton->clicked();
    QCOMPARE(f.prompter.last().text, QStringLiteral("Вы действительно хотите удалить этот скриншот?"));
    QCOMPARE(f.prompter.last().icon, MsgIcon::Question);
    QCOMPARE(f.prompter.last().buttons, MsgButtons::YesNo);
    QCOMPARE(shotNames(f).size(), 3);

    // Yes deletes it and fills the list again.
    picker.deleteButton->clicked();
    // Row 1 was the second file, so it is gone and the list is reread from disk.
    QCOMPARE(shotNames(f), (QStringList{QStringLiteral("Doom.png"), QStringLiteral("Doom_3.png")}));
    QCOMPARE(picker.fileNames(), shotNames(f));

    // The selection is set before each click because the list is refilled after every delete.
    for (int i = 0; i < 2; ++i) {
        picker.fileList->setCurrentRow(0);
        picker.deleteButton->clicked();
    }
    QVERIFY(shotNames(f).isEmpty());
    QCOMPARE(picker.fileList->count(), 0);
    // The main window's button stays as it was until its selection runs again.
    ModalGuard guard;
    // With an empty list, viewing opens nothing.
    picker.viewButton->clicked();
    QVERIFY(guard.opened.isEmpty());
}

void tst_ScreenshotWindows::pickerViewNeedsSelection()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    picture(f, QStringLiteral("Doom_2.png"), QSize(12, 9));
    app().selectedTitle = QStringLiteral("Doom");
    app().openedFromPicker = true;
    ScreenshotPicker picker(f.services, f.main.get());
    {
        ModalGuard guard;
        // Neither the button nor Enter does anything while no row is selected.
        picker.viewButton->clicked();
        QTest::keyClick(picker.fileList, Qt::Key_Return);
        QVERIFY(guard.opened.isEmpty());
    }
    // A character key, Enter and a double click each view the selection.
    picker.fileList->setCurrentRow(1);
    for (int how = 0; how < 3; ++how) {
        ModalGuard guard;
        if (how == 0)
            QTest::keyClick(picker.fileList, Qt::Key_X);
        else if (how == 1)
            QTest::keyClick(picker.fileList, Qt::Key_Return);
        else
            emit picker.fileList->itemDoubleClicked(picker.fileList->item(1));
        // The viewer's object name stays frmScreen, which is what the guard records.
        QCOMPARE(guard.opened, QStringList{QStringLiteral("frmScreen")});
        // Each way stores the selected file's full path before opening.
        QCOMPARE(app().screenshotPath, shots(f) + QStringLiteral("Doom_2.png"));
    }
    // The arrows still move the selection.
    QTest::keyClick(picker.fileList, Qt::Key_Up);
    QCOMPARE(picker.fileList->currentRow(), 0);
}

// ---- the viewer --------------------------------------------------------------

void tst_ScreenshotWindows::viewerPagingWraps()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(40, 30));
    picture(f, QStringLiteral("Doom_2.png"), QSize(50, 20));
    picture(f, QStringLiteral("Doom_3.png"), QSize(60, 70));
    app().selectedTitle = QStringLiteral("Doom");
    app().openedFromPicker = true;
    ScreenshotPicker picker(f.services, f.main.get());
    // Starting on the last row exercises wrapping both ways from the first key.
    picker.fileList->setCurrentRow(2);

    QList<QSize> sizes;
    QList<int> pages;
    QString caption;
    whenModal("qv::ScreenshotViewer", [&](QWidget *w) {
        auto *viewer = static_cast<ScreenshotViewer *>(w);
        const auto note = [&] {
            sizes.append(viewer->size());
            // pageIndex is the position in the picker's list.
            pages.append(viewer->pageIndex);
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
    // Opens the viewer modally; the callback above runs inside it.
    picker.viewSelected();
    // From index 2, Down wraps to 0, Up wraps back to 2, Left goes to 1, Right returns to 2; each
    // page resizes the window to its picture.
    QCOMPARE(pages, (QList<int>{2, 0, 2, 1, 2}));
    QCOMPARE(sizes, (QList<QSize>{{60, 70}, {40, 30}, {60, 70}, {50, 20}, {60, 70}}));
    QCOMPARE(caption, QStringLiteral("Скриншот к Doom"));
    // Paging leaves the shared path and the picker's selection alone.
    QCOMPARE(app().screenshotPath, shots(f) + QStringLiteral("Doom_3.png"));
    QCOMPARE(picker.fileList->currentRow(), 2);
}

void tst_ScreenshotWindows::viewerCaption_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("caption");
    QTest::newRow("russian") << QString() << QStringLiteral("Скриншот к Doom");
    // Only the exact lower-case value picks the slang caption; the capitalised row falls back to
    // the default.
    QTest::newRow("slang") << QStringLiteral("тюлькин") << QStringLiteral("Малюног к Doom");
    QTest::newRow("other value") << QStringLiteral("Тюлькин") << QStringLiteral("Скриншот к Doom");
}

void tst_ScreenshotWindows::viewerCaption()
{
    QFETCH(QString, lang);
    QFETCH(QString, caption);
    MainFixture f({QStringLiteral("Doom")});
    if (!lang.isEmpty())
        f.dir.write(QStringLiteral("Options.ini"), toAnsi(QStringLiteral("[Main]\r\nLang=") + lang));
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    app().selectedTitle = QStringLiteral("Doom");
    app().screenshotPath = shots(f) + QStringLiteral("Doom.png");
    ScreenshotViewer viewer(f.services, f.main.get());
    // load() reports whether the file could be opened and must succeed here.
    QVERIFY(viewer.load());
    QCOMPARE(viewer.windowTitle(), caption);
    QCOMPARE(viewer.objectName(), QStringLiteral("frmScreen"));
    QCOMPARE(viewer.screenshotLabel->objectName(), QStringLiteral("Image1"));
    // The picture label sits at the window's origin.
    QCOMPARE(viewer.screenshotLabel->pos(), QPoint(0, 0));
}

void tst_ScreenshotWindows::viewerLook()
{
    MainFixture f({QStringLiteral("Doom")});
    // TraspLevel is on a 0 to 255 scale and OnTop takes True.
    f.dir.write(QStringLiteral("Options.ini"), "[Main]\r\nTraspLevel=200\r\nOnTop=True\r\n");
    picture(f, QStringLiteral("Doom.png"), QSize(8, 8));
    app().screenshotPath = shots(f) + QStringLiteral("Doom.png");
    ScreenshotViewer viewer(f.services, f.main.get());
    QVERIFY(viewer.load());
    // Opacity must be 200/255, about 0.784, within 1.5/255 for rounding.
    QVERIFY(qAbs(viewer.windowOpacity() - 200 / 255.0) < 1.5 / 255.0);
    QVERIFY(viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(viewer.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!viewer.windowIcon().isNull());
}

void tst_ScreenshotWindows::viewerUnreadablePicture()
{
    MainFixture f({QStringLiteral("Doom")});
    picture(f, QStringLiteral("Doom.png"), QSize(40, 30));
    f.dir.write(QStringLiteral("ScreenShots/Doom.txt"), "not a picture");
    picture(f, QStringLiteral("Doom_3.png"), QSize(60, 70));
    app().selectedTitle = QStringLiteral("Doom");

    // Opened on it: the window says so rather than staying empty.
    app().openedFromPicker = false;
    app().screenshotPath = shots(f) + QStringLiteral("Doom.txt");
    {
        ScreenshotViewer viewer(f.services, f.main.get());
        // A file that exists but is no picture still loads.
        QVERIFY(viewer.load());
        QVERIFY(!viewer.showsPicture());
        QVERIFY(viewer.screenshotLabel->text().contains(QStringLiteral("Doom.txt")));
        // The window is sized for the message, larger than 50 by 30.
        QVERIFY(viewer.width() > 50 && viewer.height() > 30);
    }

    // Paging onto it stops there and says so; the next key goes on.
    app().openedFromPicker = true;
    app().screenshotPath = shots(f) + QStringLiteral("Doom.png");
    const QStringList list{QStringLiteral("Doom.png"), QStringLiteral("Doom.txt"),
                           QStringLiteral("Doom_3.png")};
    // Given a list and a start index, the viewer pages within that list.
    ScreenshotViewer viewer(f.services, f.main.get(), list, 0);
    QVERIFY(viewer.load());
    QVERIFY(viewer.showsPicture());
    viewer.page(+1);
    // pageIndex is a qint16, so the expected value is cast for QCOMPARE's matching types.
    QCOMPARE(viewer.pageIndex, qint16(1));
    QVERIFY(!viewer.showsPicture());
    QVERIFY(viewer.screenshotLabel->text().startsWith(QStringLiteral("Не удалось показать скриншот\nDoom.txt")));
    viewer.page(+1);
    QVERIFY(viewer.showsPicture());
    // The next picture's 60 by 70 size returns and the message text is cleared.
    QCOMPARE(viewer.size(), QSize(60, 70));
    QVERIFY(viewer.screenshotLabel->text().isEmpty());
}

void tst_ScreenshotWindows::viewerMissingFile()
{
    MainFixture f({QStringLiteral("Doom")});
    // The look settings are written so the checks below can show they are not applied.
    f.dir.write(QStringLiteral("Options.ini"), "[Main]\r\nTraspLevel=200\r\nOnTop=True\r\n");
    app().screenshotPath = shots(f) + QStringLiteral("Doom.png");
    ScreenshotViewer viewer(f.services, f.main.get());
    QVERIFY(!viewer.load());
    // A viewer that is never shown gets no look either.
    QCOMPARE(viewer.windowOpacity(), 1.0);
    QVERIFY(!viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ModalGuard guard;
    // The free function opens nothing for a missing file, not even a message.
    showScreenshotViewer(f.services, f.main.get());
    QVERIFY(guard.opened.isEmpty());
}

void tst_ScreenshotWindows::pagingPosition_data()
{
    // screen is the available area, outer the frame size, allowance an extra width and height,
    // expected the top-left corner.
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
    // Offsets of -5 and -10 are pulled back to the screen's edge, since the window itself fits.
    QTest::newRow("would stick out: back on screen")
        << QRect(0, 0, 1000, 800) << QSize(990, 780) << QSize(20, 40) << QPoint(0, 0);
    // A window bigger than the screen keeps its centred offsets of -200 and -100.
    QTest::newRow("larger than the screen: negative")
        << QRect(0, 0, 1000, 800) << QSize(1400, 1000) << QSize(0, 0) << QPoint(-200, -100);
}

void tst_ScreenshotWindows::pagingPosition()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, outer);
    QFETCH(QSize, allowance);
    QFETCH(QPoint, expected);
    // A static function, so no window or fixture is needed.
    QCOMPARE(ScreenshotViewer::pagingPosition(screen, outer, allowance), expected);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_ScreenshotWindows)
#include "tst_screenshotwindows.moc"
