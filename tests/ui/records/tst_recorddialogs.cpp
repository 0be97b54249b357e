/*
 * Drives the add-record and edit-record dialogs against a real record database kept in a temporary
 * program folder. Recording fakes stand in for message prompts, the shell, the launcher and the
 * downloader. Before each test, init() builds a fresh database holding three Games records and one
 * OS record, resets the fakes, opens the main window on Games and clears the prompt history. A
 * test fills the dialog boxes, fires the confirm button by a mouse click or by emitting Click(),
 * then checks the prompts shown, the dialog's visibility, the stored rows, the main window's list
 * and selection, and any site submission.
 */
#include "FakeDownloader.h"
#include "Fakes.h"

#include "core/AppState.h"
#include "core/Base64.h"
#include "core/Categories.h"
#include "core/CodePage.h"
#include "core/RecordDatabase.h"
#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowRegistry.h"
#include "ui/controls/VistaButton.h"
#include "ui/main/frmMain.h"
#include "ui/records/RecordWindows.h"
#include "ui/records/SiteSubmission.h"
#include "ui/records/frmAddNewField.h"
#include "ui/records/frmEditItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace qv;

namespace {

const QString Games = QStringLiteral("Games");
// Prompt texts are compared verbatim with what the dialogs show, so a change to any dialog message
// must be made here as well.
const QString Added = QStringLiteral("Запись добавлена!");
const QString Updated = QStringLiteral("Запись обновлена!");
const QString EmptyFields = QStringLiteral("Поля не могут оставатся пустыми!");
const QString Duplicate = QStringLiteral("Такая запись уже существует!");
const QString TooLong = QStringLiteral("Название не может быть длиннее 50 символов!");

// Reads titles from the database itself rather than the main window, so checks see what was really
// stored. A failed read yields a single marker entry holding the error, which fails any comparison
// with real titles instead of passing for an empty table.
QStringList dbTitles(const QString &table = Games)
{
    QStringList out;
    const DbResult r = ListTitles(table, out);
    return r ? out : QStringList{QStringLiteral("<error: %1>").arg(r.error)};
}

QString dbText(const QString &title, const QString &table = Games)
{
    std::optional<QString> text;
    if (!ReadRecordText(table, title, text))
        return QStringLiteral("<error>");
    return text.value_or(QStringLiteral("<none>"));
}

// Sends text into a box as typed keys; Cyrillic goes as raw key events,
// which QTest::keyClicks cannot send.
void type(QWidget *box, const QString &text)
{
    // Each character goes as its own key press carrying that character as the event text; no key
    // code is set, so only the text decides what the box inserts.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Whatever a check inside a modal dialog found, the dialog must not stay
// open, or its exec() would never return to the test.
auto closeModalOnExit()
{
    // The guard fires when the enclosing lambda leaves, including the early return of a failed
    // QVERIFY or QCOMPARE, so the blocked exec() always gets to return.
    return qScopeGuard([] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// The dialogs are tool windows, which Qt raises when shown; the offscreen
// platform cannot raise and says so each time. Every other message still
// reaches QTest.
QtMessageHandler previousHandler = nullptr;
void dropRaiseWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only this exact warning text is dropped; any other warning with different wording still
    // reaches QTest.
    if (type == QtWarningMsg && text == QLatin1String("This plugin does not support raise()"))
        return;
    // previousHandler is set in initTestCase before any test runs, so the call always has a
    // handler to chain to.
    previousHandler(type, context, text);
}

}  // namespace

// Test object that owns the fakes and the Services bundle passing them to the dialogs. services
// holds raw pointers to the member fakes, so those members must outlive main and every dialog a
// test builds.
class tst_RecordDialogs final : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramDir> dir;
    // Records every message-box call; tests read the texts, the title and the icon of the last
    // call, and the count of calls.
    test::RecordingPrompter prompter;
    // Records the addresses handed to the shell and the show command used for each.
    test::RecordingShell shell;
    test::RecordingLauncher launcher;
    // Records each requested address; its succeed flag lets a test make downloads fail.
    test::RecordingDownloader downloader;
    Services services;
    // Recreated for every test by startMain, so no selection or list state carries from one test
    // to the next.
    std::unique_ptr<frmMain> main;

    void startMain();
    void watchPrompts();
    void selectInMain(const QString &title);
    // Makes every write (and read) of the database file fail until the
    // returned guard's folder is removed: a folder in place of the journal.
    QString breakDatabase();

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(dropRaiseWarning); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void init();
    void cleanup();

    void layoutAndLook();
    void slangCaptions();

    void addStores_data();
    void addStores();
    void addRefusals_data();
    void addRefusals();
    void addWriteFailureKeepsDialog();
    void addSubmits();
    void addSubmitFailureIsSilent();
    void addOpensFreshEachTime();

    void editHandOver();
    void editSaves_data();
    void editSaves();
    void editRefusals_data();
    void editRefusals();
    void editRecordGone();
    void editWriteFailureKeepsDialog();
    void editSubmits();
};

// CurrentTable is set before LoadDB so that the list loads the Games records.
void tst_RecordDialogs::startMain()
{
    main = std::make_unique<frmMain>(services);
    app().CurrentTable = Games;
    main->LoadDB();
}

// Tests call this again after selectInMain, so the prompt checks count only calls made by the
// action under test.
void tst_RecordDialogs::watchPrompts()
{
    prompter.calls.clear();
}

// Fails the test when the title cannot be selected or when the main window reports a different
// selection.
void tst_RecordDialogs::selectInMain(const QString &title)
{
    QVERIFY(main->selectTitle(title));
    QCOMPARE(main->selectedTitle(), title);
}

// Returns the folder path so the caller can remove it right after the click, before the checks
// read the database again.
QString tst_RecordDialogs::breakDatabase()
{
    const QString journal = databasePath() + QStringLiteral("-journal");
    QDir().mkpath(journal);
    return journal;
}

void tst_RecordDialogs::init()
{
    // A new temporary folder for each test, so databasePath() points at a database no earlier test
    // has touched.
    dir = std::make_unique<test::TempProgramDir>();
    // Category tables are set before the database is created.
    app().CategoryTables = categoryTableNames();
    QVERIFY(CreateRecordDatabase(databasePath()));
    // Games gets an ASCII title, a Cyrillic one and one with an apostrophe, for the letter-case,
    // duplicate and quoting cases; Quake goes to OS to show that titles in other categories do not
    // count as duplicates.
    QVERIFY(InsertRecord(Games, QStringLiteral("Doom"), QStringLiteral("IDDQD")));
    QVERIFY(InsertRecord(Games, QStringLiteral("Тетрис"), QStringLiteral("Стрелка вверх")));
    QVERIFY(InsertRecord(Games, QStringLiteral("O'Neil"), QStringLiteral("Кавычка")));
    QVERIFY(InsertRecord(QStringLiteral("OS"), QStringLiteral("Quake"), QStringLiteral("~")));

    // Fakes are reset by assigning fresh values, so no calls recorded by an earlier test remain.
    prompter = {};
    shell = {};
    downloader = {};
    // Pointers go into the member fakes, which stay at the same addresses for the life of the test
    // object.
    services.prompter = &prompter;
    services.shell = &shell;
    services.launcher = &launcher;
    services.downloader = &downloader;
    startMain();
    watchPrompts();
}

void tst_RecordDialogs::cleanup()
{
    // Registered windows are cleared before the main window they hang on, and the temporary folder
    // goes last, after everything that may still use the database inside it.
    clearWindows();
    main.reset();
    dir.reset();
}

void tst_RecordDialogs::layoutAndLook()
{
    // Options are written before the dialogs are built, so their opacity and stay-on-top flag come
    // from this file.
    dir->write(QStringLiteral("Options.ini"),
               toAnsi(u"[Main]\r\nTraspLevel=200\r\nOnTop=True\r\n"));
    frmAddNewField add(services, *main);
    QCOMPARE(add.objectName(), QStringLiteral("frmAddNewField"));
    QCOMPARE(add.windowTitle(), QStringLiteral("Добавление новой записи"));
    QCOMPARE(add.size(), QSize(tw(5565), tw(5400)));
    QCOMPARE(add.parentWidget(), main.get());
    QCOMPARE(add.Text1->objectName(), QStringLiteral("Text1"));
    QCOMPARE(add.Text1->geometry(), QRect(tw(120), tw(240), tw(3855), tw(285)));
    QCOMPARE(add.txtText->geometry(), QRect(tw(120), tw(1080), tw(5295), tw(4215)));
    QCOMPARE(add.cmdAdd->caption(), QStringLiteral("Добавить"));
    QCOMPARE(add.cmdCancel->caption(), QStringLiteral("Отмена"));
    QCOMPARE(add.Check1->text(), QStringLiteral("Отправить на сайт"));
    QVERIFY(!add.Check1->isChecked());
    QCOMPARE(add.Label2->text(), QStringLiteral("Данные:"));
    QCOMPARE(add.Image1->pixmap().size(), QSize(tw(720), tw(720)));
    QCOMPARE(add.palette().color(QPalette::Base), QColor(240, 238, 224));
    // A tolerance of 1.5/255 allows for rounding when the 0–255 level becomes the window's
    // opacity.
    QVERIFY(qAbs(add.windowOpacity() - 200 / 255.0) < 1.5 / 255.0);
    QVERIFY(add.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    frmEditItem edit(services, *main);
    QCOMPARE(edit.objectName(), QStringLiteral("frmEditItem"));
    QCOMPARE(edit.windowTitle(), QStringLiteral("Редактирование записи"));
    QCOMPARE(edit.size(), QSize(tw(5595), tw(5625)));
    QCOMPARE(edit.txtName->objectName(), QStringLiteral("txtName"));
    QCOMPARE(edit.VistaButton1->objectName(), QStringLiteral("VistaButton1"));
    QCOMPARE(edit.VistaButton1->caption(), QStringLiteral("Сохранить"));
    QCOMPARE(edit.VistaButton2->geometry(), QRect(tw(4080), tw(120), tw(1335), tw(375)));
    QCOMPARE(edit.Check1->text(), QStringLiteral("Отправить изменение на сайт"));
    QVERIFY(qAbs(edit.windowOpacity() - 200 / 255.0) < 1.5 / 255.0);
    QVERIFY(edit.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The two dialogs must carry different images.
    QVERIFY(edit.Image1->pixmap().toImage() != add.Image1->pixmap().toImage());
}

void tst_RecordDialogs::slangCaptions()
{
    // The language value is in lower case while its section header is capitalised, so the section
    // lookup must ignore letter case.
    dir->write(QStringLiteral("Options.ini"), toAnsi(u"[Main]\r\nLang=тюлькин\r\n"));
    dir->write(QStringLiteral("Language.ini"),
               toAnsi(u"[Тюлькин]\r\nCaption=Тюлька\r\nCaption_AddNewField=Новая пасха\r\n"
                      u"AddNewField_Add=Впендюрить\r\nCaption_EditItem=Правка\r\n"
                      u"EditItem_Save=Запомнить\r\n"));
    frmAddNewField add(services, *main);
    QCOMPARE(add.windowTitle(), QStringLiteral("Новая пасха"));
    QCOMPARE(add.cmdAdd->caption(), QStringLiteral("Впендюрить"));
    // No key is given for this caption, so the default text stays.
    QCOMPARE(add.Check1->text(), QStringLiteral("Отправить на сайт"));
    frmEditItem edit(services, *main);
    QCOMPARE(edit.windowTitle(), QStringLiteral("Правка"));
    QCOMPARE(edit.VistaButton1->caption(), QStringLiteral("Запомнить"));
}

void tst_RecordDialogs::addStores_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The line break is removed from the title, so "Half\r\nLife" is stored as "HalfLife"; in the
    // text, LF becomes CR LF.
    QTest::newRow("line break in the title joins the words")
        << QStringLiteral("Half\r\nLife") << QStringLiteral("строка 1\nстрока 2")
        << QStringLiteral("HalfLife") << QStringLiteral("строка 1\r\nстрока 2");
    // Titles and texts made only of spaces are accepted and stored with the spaces kept.
    QTest::newRow("blanks only are content")
        << QStringLiteral("   ") << QStringLiteral(" ") << QStringLiteral("   ")
        << QStringLiteral(" ");
    // Quake already exists in OS, but only titles within the current category count as duplicates.
    QTest::newRow("title of another category")
        << QStringLiteral("Quake") << QStringLiteral("x") << QStringLiteral("Quake")
        << QStringLiteral("x");
    // The lower-cased encoded form of an existing title is stored as a new title and is not
    // treated as a duplicate.
    QTest::newRow("marked form in other letter case")
        << EncodeStoredText(u"Doom").toLower() << QStringLiteral("y")
        << EncodeStoredText(u"Doom").toLower() << QStringLiteral("y");
    // "Sid's '" has 7 characters, and 43 more make exactly 50, the highest accepted length; the
    // apostrophes must be stored literally.
    QTest::newRow("apostrophes, fifty characters")
        << QStringLiteral("Sid's '") + QString(43, QChar(u'ж')) << QStringLiteral("z")
        << QStringLiteral("Sid's '") + QString(43, QChar(u'ж')) << QStringLiteral("z");
}

void tst_RecordDialogs::addStores()
{
    QFETCH(QString, typedTitle);
    QFETCH(QString, typedText);
    QFETCH(QString, title);
    QFETCH(QString, text);

    frmAddNewField dialog(services, *main);
    dialog.show();
    dialog.Text1->setText(typedTitle);
    dialog.txtText->setPlainText(typedText);
    // This test goes through a real mouse click, while the other add tests emit Click() directly.
    QTest::mouseClick(dialog.cmdAdd, Qt::LeftButton);

    // Exactly one prompt, the success message; no error prompt may come before it.
    QCOMPARE(prompter.texts(), QStringList{Added});
    QCOMPARE(prompter.last().title, QStringLiteral("Quirkvale"));
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    // Exactly one row with the new title and four rows in total, so nothing was stored twice.
    QCOMPARE(dbTitles().count(title), 1);
    QCOMPARE(dbTitles().size(), 4);
    QCOMPARE(dbText(title), text);
    QVERIFY(main->titleList().contains(title));
    QCOMPARE(main->titleCount(), 4);
    QCOMPARE(main->lblCount->text(), QStringLiteral("Количество: 4"));
    QCOMPARE(main->selectedTitle(), title);
    QCOMPARE(app().SelectedTitle, title);
    // toPlainText gives LF line ends, so the expected value is the typed text even though the
    // database holds CR LF.
    QCOMPARE(main->txtText->toPlainText(), typedText);
    // The submit box is left unchecked, so nothing may go to the site.
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());
}

void tst_RecordDialogs::addRefusals_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("titleAfter");
    // titleAfter is the title box after the refusal, once line breaks have been stripped.
    QTest::newRow("empty title") << QString() << QStringLiteral("x") << EmptyFields << QString();
    // "\r\n" is empty once the line breaks are stripped, so it counts as an empty field.
    QTest::newRow("title only line breaks")
        << QStringLiteral("\r\n") << QStringLiteral("x") << EmptyFields << QString();
    QTest::newRow("empty text") << QStringLiteral("New") << QString() << EmptyFields
                                << QStringLiteral("New");
    QTest::newRow("duplicate, upper case")
        << QStringLiteral("DOOM") << QStringLiteral("x") << Duplicate << QStringLiteral("DOOM");
    QTest::newRow("duplicate, cyrillic lower case")
        << QStringLiteral("тетрис") << QStringLiteral("x") << Duplicate
        << QStringLiteral("тетрис");
    // "Do\nom" loses its line break, becomes "Doom", and then matches the existing record; the box
    // keeps the joined form.
    QTest::newRow("duplicate after the line break goes")
        << QStringLiteral("Do\nom") << QStringLiteral("x") << Duplicate << QStringLiteral("Doom");
    QTest::newRow("marked form of a listed title")
        << EncodeStoredText(u"Тетрис") << QStringLiteral("x") << Duplicate
        << EncodeStoredText(u"Тетрис");
    // 51 characters is one over the limit.
    QTest::newRow("fifty-one characters")
        << QString(51, QChar(u'я')) << QStringLiteral("x") << TooLong
        << QString(51, QChar(u'я'));
}

void tst_RecordDialogs::addRefusals()
{
    QFETCH(QString, typedTitle);
    QFETCH(QString, typedText);
    QFETCH(QString, message);
    QFETCH(QString, titleAfter);

    frmAddNewField dialog(services, *main);
    dialog.show();
    dialog.Text1->setText(typedTitle);
    dialog.txtText->setPlainText(typedText);
    // The submit box is checked so the test can show that a refused add neither submits nor clears
    // the box.
    dialog.Check1->setChecked(true);
    emit dialog.cmdAdd->Click();

    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(prompter.last().title, QStringLiteral("Ошибка"));
    QCOMPARE(prompter.last().icon, MsgIcon::Warning);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Text1->text(), titleAfter);
    QCOMPARE(dialog.txtText->toPlainText(), typedText);
    QVERIFY(dialog.Check1->isChecked());
    // The table still holds the three records from init, in their original order.
    QCOMPARE(dbTitles(), QStringList({QStringLiteral("Doom"), QStringLiteral("Тетрис"),
                                      QStringLiteral("O'Neil")}));
    QCOMPARE(main->titleCount(), 3);
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());
}

void tst_RecordDialogs::addWriteFailureKeepsDialog()
{
    frmAddNewField dialog(services, *main);
    dialog.show();
    // type() is used here because the text is Cyrillic, which keyClicks cannot send.
    type(dialog.Text1, QStringLiteral("Новая"));
    type(dialog.txtText, QStringLiteral("текст"));
    dialog.Check1->setChecked(true);
    const QString journal = breakDatabase();
    emit dialog.cmdAdd->Click();
    // The journal folder is removed straight after the click, so the checks below and the retry
    // can use the database again.
    QDir(journal).removeRecursively();

    // The write failure is the only prompt, shown as critical, and nothing is submitted even
    // though the submit box is checked.
    QCOMPARE(prompter.calls.size(), 1);
    QVERIFY(prompter.last().text.startsWith(QStringLiteral("Не удалось сохранить запись")));
    QCOMPARE(prompter.last().title, QStringLiteral("Ошибка"));
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Text1->text(), QStringLiteral("Новая"));
    QCOMPARE(dialog.txtText->toPlainText(), QStringLiteral("текст"));
    QCOMPARE(dbTitles().size(), 3);
    QVERIFY(!main->titleList().contains(QStringLiteral("Новая")));
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());

    // Once the database is writable again the same dialog stores the record.
    emit dialog.cmdAdd->Click();
    // The retry ends in the success prompt, so the failed attempt left the dialog usable.
    QCOMPARE(prompter.last().text, Added);
    QCOMPARE(dbText(QStringLiteral("Новая")), QStringLiteral("текст"));
}

void tst_RecordDialogs::addSubmits()
{
    frmAddNewField dialog(services, *main);
    dialog.show();
    dialog.Text1->setText(QStringLiteral("Игры"));
    dialog.txtText->setPlainText(QStringLiteral("a\nb"));
    dialog.Check1->setChecked(true);
    // A leftover upload file from an earlier run; the submission must delete it.
    dir->write(QStringLiteral("UploadEgg.tmp"), "left over");
    emit dialog.cmdAdd->Click();

    QCOMPARE(prompter.texts(), QStringList{Added});
    // Adding opens forum topic 13, while editing opens topic 15.
    QCOMPARE(shell.opened, QStringList{site::projectSite() +
                                       QStringLiteral("/forum/post.php?action=reply&forum=17&topic=13")});
    QCOMPARE(shell.showCommands, QList<int>{2});
    // The name, table and text each go encoded and then percent-escaped, followed by the action
    // name.
    QCOMPARE(downloader.urls,
             QStringList{site::projectSite() + QStringLiteral("/quirkvale_upd_new/AddNew.php?"
                                                              "EggName=yOPw%2Bw%3D%3D&EggTable=R2FtZXM%3D&"
                                                              "EggDescr=YQ0KYg%3D%3D&Action=Add")});
    QVERIFY(!QFile::exists(dir->file(QStringLiteral("UploadEgg.tmp"))));
    // The local copy is stored with CR LF, whatever is sent to the site.
    QCOMPARE(dbText(QStringLiteral("Игры")), QStringLiteral("a\r\nb"));
    QVERIFY(!dialog.isVisible());
}

void tst_RecordDialogs::addSubmitFailureIsSilent()
{
    // The download reports failure, but the user sees only the success prompt and the record stays
    // stored.
    downloader.succeed = false;
    frmAddNewField dialog(services, *main);
    dialog.show();
    dialog.Text1->setText(QStringLiteral("Offline"));
    dialog.txtText->setPlainText(QStringLiteral("t"));
    dialog.Check1->setChecked(true);
    emit dialog.cmdAdd->Click();

    QCOMPARE(prompter.texts(), QStringList{Added});
    QCOMPARE(shell.opened.size(), 1);
    QCOMPARE(downloader.urls.size(), 1);
    QCOMPARE(dbText(QStringLiteral("Offline")), QStringLiteral("t"));
    QVERIFY(!dialog.isVisible());
}

void tst_RecordDialogs::addOpensFreshEachTime()
{
    // Registers the record windows by name so openWindow can create them.
    registerRecordWindows(services);
    int opened = 0;
    // Runs inside the modal dialog's event loop, started by a zero-delay timer once exec() is
    // waiting.
    auto cancelTyped = [&] {
        // The guard is created first, so a failing check still closes the dialog and lets
        // openWindow return.
        const auto closer = closeModalOnExit();
        auto *dialog = qobject_cast<frmAddNewField *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        ++opened;
        QCOMPARE(dialog->parentWidget(), main.get());
        QVERIFY(dialog->Text1->text().isEmpty());
        QVERIFY(dialog->txtText->toPlainText().isEmpty());
        QVERIFY(!dialog->Check1->isChecked());
        dialog->Text1->setText(QStringLiteral("Черновик"));
        dialog->txtText->setPlainText(QStringLiteral("не сохранять"));
        dialog->Check1->setChecked(true);
        // Escape keeps the typing; only the buttons and the close box end it.
        QTest::keyClick(dialog->txtText, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        emit dialog->cmdCancel->Click();
    };
    // The timer is armed before each openWindow call because openWindow blocks until the dialog
    // closes.
    QTimer::singleShot(0, this, cancelTyped);
    QVERIFY(openWindow(QStringLiteral("frmAddNewField"), main.get()));
    QTimer::singleShot(0, this, cancelTyped);
    QVERIFY(openWindow(QStringLiteral("frmAddNewField"), main.get()));
    // Both openings reached the lambda, and each showed empty boxes and an unchecked submit box,
    // so nothing typed before the cancel carried over.
    QCOMPARE(opened, 2);
    QVERIFY(prompter.calls.isEmpty());
    QCOMPARE(dbTitles().size(), 3);
    // No dialog is left as a child of the main window after it closes.
    QVERIFY(main->findChildren<frmAddNewField *>().isEmpty());
}

void tst_RecordDialogs::editHandOver()
{
    registerRecordWindows(services);
    selectInMain(QStringLiteral("O'Neil"));
    // What the user typed into the record view travels, not the stored text.
    main->txtText->setPlainText(QStringLiteral("Правка в главном окне\nвторая строка"));
    // Both flags are set inside the timer lambda and checked after openWindow returns, because a
    // failed check inside the lambda only ends the lambda, not the test.
    bool seen = false;
    bool closedBySave = false;
    QTimer::singleShot(0, this, [&] {
        const auto closer = closeModalOnExit();
        auto *dialog = qobject_cast<frmEditItem *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        QCOMPARE(dialog->parentWidget(), main.get());
        QCOMPARE(dialog->txtName->text(), QStringLiteral("O'Neil"));
        QCOMPARE(dialog->txtText->toPlainText(),
                 QStringLiteral("Правка в главном окне\nвторая строка"));
        dialog->txtName->setText(QStringLiteral("O'Neil's egg"));
        QTest::mouseClick(dialog->VistaButton1, Qt::LeftButton);
        // Records whether saving hid the dialog before the guard closes it anyway.
        closedBySave = !dialog->isVisible();
    });
    QVERIFY(openWindow(QStringLiteral("frmEditItem"), main.get()));
    QVERIFY(seen);
    QVERIFY(closedBySave);

    // Exactly one prompt, the update message, in the information style.
    QCOMPARE(prompter.texts(), QStringList{Updated});
    QCOMPARE(prompter.last().title, QStringLiteral("Quirkvale"));
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(dbTitles(), QStringList({QStringLiteral("Doom"), QStringLiteral("Тетрис"),
                                      QStringLiteral("O'Neil's egg")}));
    // The line break typed in the main window is stored as CR LF under the new title.
    QCOMPARE(dbText(QStringLiteral("O'Neil's egg")),
             QStringLiteral("Правка в главном окне\r\nвторая строка"));
    // After the rename, the main window selects the renamed record.
    QCOMPARE(main->selectedTitle(), QStringLiteral("O'Neil's egg"));
    QCOMPARE(main->lblCount->text(), QStringLiteral("Записей: 3"));
    // The edit dialog is not left as a child of the main window.
    QVERIFY(main->findChildren<frmEditItem *>().isEmpty());
}

void tst_RecordDialogs::editSaves_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("titlesAfter");
    QTest::newRow("unchanged")
        << QStringLiteral("Doom") << QStringLiteral("Doom") << QStringLiteral("Doom")
        << QStringList{QStringLiteral("Doom"), QStringLiteral("Тетрис"), QStringLiteral("O'Neil")};
    // Renaming onto an existing title is allowed and leaves two rows with the same title.
    QTest::newRow("onto an existing title")
        << QStringLiteral("Doom") << QStringLiteral("Тетрис") << QStringLiteral("Тетрис")
        << QStringList{QStringLiteral("Тетрис"), QStringLiteral("Тетрис"),
                       QStringLiteral("O'Neil")};
    // Apostrophes are stored exactly as typed, neither doubled nor undoubled.
    QTest::newRow("apostrophes both ways")
        << QStringLiteral("O'Neil") << QStringLiteral("O''Neil's") << QStringLiteral("O''Neil's")
        << QStringList{QStringLiteral("Doom"), QStringLiteral("Тетрис"),
                       QStringLiteral("O''Neil's")};
    // The pasted CR LF is removed from the title, so "Тет\r\nрис 2" is stored as "Тетрис 2".
    QTest::newRow("line break pasted")
        << QStringLiteral("Тетрис") << QStringLiteral("Тет\r\nрис 2") << QStringLiteral("Тетрис 2")
        << QStringList{QStringLiteral("Doom"), QStringLiteral("Тетрис 2"),
                       QStringLiteral("O'Neil")};
}

void tst_RecordDialogs::editSaves()
{
    QFETCH(QString, selected);
    QFETCH(QString, typedTitle);
    QFETCH(QString, title);
    QFETCH(QStringList, titlesAfter);

    selectInMain(selected);
    watchPrompts();
    // The dialog is built after the selection, which it reads as the record to edit.
    frmEditItem dialog(services, *main);
    dialog.show();
    dialog.txtName->setText(typedTitle);
    dialog.txtText->setPlainText(QStringLiteral("новый текст"));
    emit dialog.VistaButton1->Click();

    QCOMPARE(prompter.texts(), QStringList{Updated});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dbTitles(), titlesAfter);
    QCOMPARE(main->titleCount(), 3);
    // Comparing counts covers the duplicate-title row, where the list holds the title twice.
    QCOMPARE(main->titleList().count(title), titlesAfter.count(title));
    QCOMPARE(main->selectedTitle(), title);
    QCOMPARE(main->txtText->toPlainText(), QStringLiteral("новый текст"));
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());
}

void tst_RecordDialogs::editRefusals_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty title") << QString() << QStringLiteral("x") << EmptyFields;
    QTest::newRow("empty text") << QStringLiteral("Doom") << QString() << EmptyFields;
    QTest::newRow("fifty-one characters")
        << QString(51, QLatin1Char('d')) << QStringLiteral("x") << TooLong;
}

void tst_RecordDialogs::editRefusals()
{
    QFETCH(QString, typedTitle);
    QFETCH(QString, typedText);
    QFETCH(QString, message);

    selectInMain(QStringLiteral("Doom"));
    watchPrompts();
    frmEditItem dialog(services, *main);
    dialog.show();
    dialog.txtName->setText(typedTitle);
    dialog.txtText->setPlainText(typedText);
    emit dialog.VistaButton1->Click();

    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(prompter.last().title, QStringLiteral("Ошибка"));
    QCOMPARE(prompter.last().icon, MsgIcon::Warning);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.txtName->text(), typedTitle);
    // The record keeps its old text and the row count stays at three.
    QCOMPARE(dbText(QStringLiteral("Doom")), QStringLiteral("IDDQD"));
    QCOMPARE(dbTitles().size(), 3);
}

void tst_RecordDialogs::editRecordGone()
{
    selectInMain(QStringLiteral("Doom"));
    watchPrompts();
    frmEditItem dialog(services, *main);
    dialog.show();
    dialog.txtName->setText(QStringLiteral("Doom II"));
    dialog.txtText->setPlainText(QStringLiteral("IDKFA"));
    // Removed behind the dialog's back, e.g. by another copy of the program.
    QVERIFY(DeleteRecord(Games, QStringLiteral("Doom")));
    emit dialog.VistaButton1->Click();

    // A single error prompt that names the missing record and is not the success message.
    QCOMPARE(prompter.calls.size(), 1);
    QVERIFY(prompter.last().text.contains(QStringLiteral("Doom")));
    QVERIFY(prompter.last().text != Updated);
    QCOMPARE(prompter.last().title, QStringLiteral("Ошибка"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.txtName->text(), QStringLiteral("Doom II"));
    QCOMPARE(dialog.txtText->toPlainText(), QStringLiteral("IDKFA"));
    // The save did not put the record back under either title.
    QCOMPARE(dbTitles(), QStringList({QStringLiteral("Тетрис"), QStringLiteral("O'Neil")}));
}

void tst_RecordDialogs::editWriteFailureKeepsDialog()
{
    selectInMain(QStringLiteral("Тетрис"));
    watchPrompts();
    frmEditItem dialog(services, *main);
    dialog.show();
    dialog.txtName->setText(QStringLiteral("Тетрис 99"));
    dialog.txtText->setPlainText(QStringLiteral("новое"));
    dialog.Check1->setChecked(true);
    // The database is broken only after the dialog is filled, so just the save fails.
    const QString journal = breakDatabase();
    emit dialog.VistaButton1->Click();
    QDir(journal).removeRecursively();

    QCOMPARE(prompter.calls.size(), 1);
    QVERIFY(prompter.last().text.startsWith(QStringLiteral("Не удалось сохранить запись")));
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.txtName->text(), QStringLiteral("Тетрис 99"));
    // The old title keeps its old text and no row with the new title exists.
    QCOMPARE(dbText(QStringLiteral("Тетрис")), QStringLiteral("Стрелка вверх"));
    QVERIFY(!dbTitles().contains(QStringLiteral("Тетрис 99")));
    // The submit box is checked, yet a failed save sends nothing to the site.
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());
}

void tst_RecordDialogs::editSubmits()
{
    selectInMain(QStringLiteral("Doom"));
    watchPrompts();
    frmEditItem dialog(services, *main);
    dialog.show();
    dialog.txtName->setText(QStringLiteral("abc"));
    dialog.txtText->setPlainText(QStringLiteral("ab"));
    dialog.Check1->setChecked(true);
    emit dialog.VistaButton1->Click();

    QCOMPARE(prompter.texts(), QStringList{Updated});
    QCOMPARE(shell.opened, QStringList{site::projectSite() +
                                       QStringLiteral("/forum/post.php?action=reply&forum=17&topic=15")});
    // The site page is opened with show command 2, the same as for adding.
    QCOMPARE(shell.showCommands, QList<int>{2});
    // Only the new title goes to the site.
    QCOMPARE(downloader.urls,
             QStringList{site::projectSite() +
                         QStringLiteral("/quirkvale_upd_new/AddNew.php?EggName=YWJj&EggTable=R2FtZXM%3D&"
                                        "EggDescr=YWI%3D&Action=Update")});
    // The record is stored under the new title with the new text.
    QCOMPARE(dbText(QStringLiteral("abc")), QStringLiteral("ab"));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_RecordDialogs)
#include "tst_recorddialogs.moc"
