#include "RecordDialogFixture.h"

#include "core/Base64.h"
#include "core/CodePage.h"
#include "core/SiteConfig.h"
#include "core/Sqlite.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/records/RecordWindows.h"
#include "ui/records/AddRecordDialog.h"
#include "ui/records/EditRecordDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <sqlite3.h>

using namespace qv;
using namespace qv::test::records;

class tst_AddRecordDialog final : public RecordDialogFixture {
    Q_OBJECT

private slots:
    void initTestCase() { quietRaise(); }
    void cleanupTestCase() { loudRaise(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void layoutAndLook();
    void formPlacesAndTabOrder_data();
    void formPlacesAndTabOrder();
    void slangCaptions();
    void addStores_data();
    void addStores();
    void addRefusals_data();
    void addRefusals();
    void addWriteFailureKeepsDialog();
    void addAsksTheCatalogueToo();
    void addSubmits();
    void addSubmitFailureIsSilent();
    void addSubmitWaitIsSafe();
    void addOpensFreshEachTime();
};

void tst_AddRecordDialog::layoutAndLook()
{
    dir->write(QStringLiteral("Options.ini"),
               toAnsi(u"[Main]\r\nTraspLevel=200\r\nOnTop=True\r\n"));
    AddRecordDialog add(services, *main);
    QCOMPARE(add.objectName(), QStringLiteral("frmAddNewField"));
    QCOMPARE(add.windowTitle(), QStringLiteral("Добавление новой записи"));
    QCOMPARE(add.size(), QSize(tw(5565), tw(5400)));
    QCOMPARE(add.parentWidget(), main.get());
    QCOMPARE(add.confirmButton->caption(), QStringLiteral("Добавить"));
    QCOMPARE(add.cancelButton->caption(), QStringLiteral("Отмена"));
    QCOMPARE(add.sendToSite->text(), QStringLiteral("Отправить на сайт"));
    QVERIFY(!add.sendToSite->isChecked());
    QCOMPARE(add.textLabel->text(), QStringLiteral("Данные:"));
    QCOMPARE(add.picture->pixmap().size(), QSize(tw(720), tw(720)));
    QCOMPARE(add.palette().color(QPalette::Base), QColor(240, 238, 224));
    QVERIFY(qAbs(add.windowOpacity() - 200 / 255.0) < 1.5 / 255.0);
    QVERIFY(add.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    EditRecordDialog edit(services, *main);
    QCOMPARE(edit.objectName(), QStringLiteral("frmEditItem"));
    QCOMPARE(edit.windowTitle(), QStringLiteral("Редактирование записи"));
    QCOMPARE(edit.size(), QSize(tw(5595), tw(5625)));
    QCOMPARE(edit.confirmButton->caption(), QStringLiteral("Сохранить"));
    QVERIFY(!edit.textLabel);
    QCOMPARE(edit.sendToSite->text(), QStringLiteral("Отправить изменение на сайт"));
    QVERIFY(qAbs(edit.windowOpacity() - 200 / 255.0) < 1.5 / 255.0);
    QVERIFY(edit.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(edit.picture->pixmap().toImage() != add.picture->pixmap().toImage());
}

void tst_AddRecordDialog::formPlacesAndTabOrder_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QStringList>("names");  // in the order the form makes them
    QTest::addColumn<QList<QRect>>("places");  // twips
    QTest::newRow("add")
        << false
        << QStringList{"Label1", "Text1", "Label2", "Image1", "Check1", "txtText", "cmdCancel",
                       "cmdAdd"}
        << QList<QRect>{{120, 0, 3375, 255},    {120, 240, 3855, 285},   {120, 720, 3495, 255},
                        {3120, 480, 720, 720},  {960, 640, 1815, 375},   {120, 1080, 5295, 4215},
                        {4200, 120, 1215, 375}, {4200, 600, 1215, 375}};
    QTest::newRow("edit")
        << true
        << QStringList{"Label1", "txtName", "Image1", "Check1", "txtText", "VistaButton2",
                       "VistaButton1"}
        << QList<QRect>{{120, 0, 3375, 255},    {120, 240, 3735, 285},  {3000, 480, 720, 720},
                        {120, 600, 2655, 375},  {120, 1080, 5295, 4455}, {4080, 120, 1335, 375},
                        {4080, 600, 1335, 375}};
}

void tst_AddRecordDialog::formPlacesAndTabOrder()
{
    QFETCH(bool, edit);
    QFETCH(QStringList, names);
    QFETCH(QList<QRect>, places);
    std::unique_ptr<RecordDialog> dialog;
    if (edit)
        dialog = std::make_unique<EditRecordDialog>(services, *main);
    else
        dialog = std::make_unique<AddRecordDialog>(services, *main);

    QStringList tabOrder;
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *control = dialog->findChild<QWidget *>(names.at(i), Qt::FindDirectChildrenOnly);
        QVERIFY2(control, qPrintable(names.at(i)));
        const QRect px(tw(places.at(i).x()), tw(places.at(i).y()), tw(places.at(i).width()),
                       tw(places.at(i).height()));
        if (names.at(i) == QStringLiteral("Check1")) {
            // Widened where this font needs more room for the caption.
            QCOMPARE(control->pos(), px.topLeft());
            QCOMPARE(control->height(), px.height());
            QVERIFY(control->width() >= px.width());
        } else {
            QCOMPARE(control->geometry(), px);
        }
        if (control->focusPolicy() & Qt::TabFocus)
            tabOrder.append(names.at(i));
    }
    QStringList chain;
    QWidget *w = dialog->nextInFocusChain();
    for (; w != dialog.get() && chain.size() < 50; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && names.contains(w->objectName()))
            chain.append(w->objectName());
    QCOMPARE(chain, tabOrder);
    // The title, the check box and the text; the drawn buttons take no focus.
    QCOMPARE(tabOrder.size(), 3);
}

void tst_AddRecordDialog::slangCaptions()
{
    dir->write(QStringLiteral("Options.ini"), toAnsi(u"[Main]\r\nLang=тюлькин\r\n"));
    dir->write(QStringLiteral("Language.ini"),
               toAnsi(u"[Тюлькин]\r\nCaption=Тюлька\r\nCaption_AddNewField=Новая пасха\r\n"
                      u"AddNewField_Add=Впендюрить\r\nCaption_EditItem=Правка\r\n"
                      u"EditItem_Save=Запомнить\r\n"));
    AddRecordDialog add(services, *main);
    QCOMPARE(add.windowTitle(), QStringLiteral("Новая пасха"));
    QCOMPARE(add.confirmButton->caption(), QStringLiteral("Впендюрить"));
    QCOMPARE(add.sendToSite->text(), QStringLiteral("Отправить на сайт"));
    EditRecordDialog edit(services, *main);
    QCOMPARE(edit.windowTitle(), QStringLiteral("Правка"));
    QCOMPARE(edit.confirmButton->caption(), QStringLiteral("Запомнить"));
}

void tst_AddRecordDialog::addStores_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("line break in the title joins the words")
        << QStringLiteral("Half\r\nLife") << QStringLiteral("строка 1\nстрока 2")
        << QStringLiteral("HalfLife") << QStringLiteral("строка 1\r\nстрока 2");
    QTest::newRow("blanks only are content")
        << QStringLiteral("   ") << QStringLiteral(" ") << QStringLiteral("   ")
        << QStringLiteral(" ");
    QTest::newRow("title of another category")
        << QStringLiteral("Quake") << QStringLiteral("x") << QStringLiteral("Quake")
        << QStringLiteral("x");
    QTest::newRow("marked form in other letter case")
        << encodeStoredText(u"Doom").toLower() << QStringLiteral("y")
        << encodeStoredText(u"Doom").toLower() << QStringLiteral("y");
    QTest::newRow("apostrophes, fifty characters")
        << QStringLiteral("Sid's '") + QString(43, QChar(u'ж')) << QStringLiteral("z")
        << QStringLiteral("Sid's '") + QString(43, QChar(u'ж')) << QStringLiteral("z");
}

void tst_AddRecordDialog::addStores()
{
    QFETCH(QString, typedTitle);
    QFETCH(QString, typedText);
    QFETCH(QString, title);
    QFETCH(QString, text);

    AddRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(typedTitle);
    dialog.textEdit->setPlainText(typedText);
    QTest::mouseClick(dialog.confirmButton, Qt::LeftButton);

    QCOMPARE(prompter.texts(), QStringList{Added});
    QCOMPARE(prompter.last().title, QStringLiteral("Quirkvale"));
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    QCOMPARE(dbTitles().count(title), 1);
    QCOMPARE(dbTitles().size(), 4);
    QCOMPARE(dbText(title), text);
    QVERIFY(main->titleList().contains(title));
    QCOMPARE(main->titleCount(), 4);
    QCOMPARE(mainUi().countLabel()->text(), QStringLiteral("Количество: 4"));
    QCOMPARE(main->selectedTitle(), title);
    QCOMPARE(app().selectedTitle, title);
    QCOMPARE(mainUi().textEdit()->toPlainText(), typedText);
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());
}

void tst_AddRecordDialog::addRefusals_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("titleAfter");
    QTest::newRow("empty title") << QString() << QStringLiteral("x") << EmptyFields << QString();
    QTest::newRow("title only line breaks")
        << QStringLiteral("\r\n") << QStringLiteral("x") << EmptyFields << QString();
    QTest::newRow("empty text") << QStringLiteral("New") << QString() << EmptyFields
                                << QStringLiteral("New");
    QTest::newRow("duplicate, upper case")
        << QStringLiteral("DOOM") << QStringLiteral("x") << Duplicate << QStringLiteral("DOOM");
    QTest::newRow("duplicate, cyrillic lower case")
        << QStringLiteral("тетрис") << QStringLiteral("x") << Duplicate
        << QStringLiteral("тетрис");
    QTest::newRow("duplicate after the line break goes")
        << QStringLiteral("Do\nom") << QStringLiteral("x") << Duplicate << QStringLiteral("Doom");
    QTest::newRow("marked form of a listed title")
        << encodeStoredText(u"Тетрис") << QStringLiteral("x") << Duplicate
        << encodeStoredText(u"Тетрис");
    QTest::newRow("fifty-one characters")
        << QString(51, QChar(u'я')) << QStringLiteral("x") << TooLong
        << QString(51, QChar(u'я'));
}

void tst_AddRecordDialog::addRefusals()
{
    QFETCH(QString, typedTitle);
    QFETCH(QString, typedText);
    QFETCH(QString, message);
    QFETCH(QString, titleAfter);

    AddRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(typedTitle);
    dialog.textEdit->setPlainText(typedText);
    dialog.sendToSite->setChecked(true);
    emit dialog.confirmButton->clicked();

    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(prompter.last().title, QStringLiteral("Ошибка"));
    QCOMPARE(prompter.last().icon, MsgIcon::Warning);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.titleEdit->text(), titleAfter);
    QCOMPARE(dialog.textEdit->toPlainText(), typedText);
    QVERIFY(dialog.sendToSite->isChecked());
    QCOMPARE(dbTitles(), QStringList({QStringLiteral("Doom"), QStringLiteral("Тетрис"),
                                      QStringLiteral("O'Neil")}));
    QCOMPARE(main->titleCount(), 3);
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());
}

void tst_AddRecordDialog::addWriteFailureKeepsDialog()
{
    AddRecordDialog dialog(services, *main);
    dialog.show();
    type(dialog.titleEdit, QStringLiteral("Новая"));
    type(dialog.textEdit, QStringLiteral("текст"));
    dialog.sendToSite->setChecked(true);
    const QString journal = breakDatabase();
    emit dialog.confirmButton->clicked();
    QDir(journal).removeRecursively();

    QCOMPARE(prompter.calls.size(), 1);
    QVERIFY(prompter.last().text.startsWith(QStringLiteral("Не удалось сохранить запись")));
    QCOMPARE(prompter.last().title, QStringLiteral("Ошибка"));
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.titleEdit->text(), QStringLiteral("Новая"));
    QCOMPARE(dialog.textEdit->toPlainText(), QStringLiteral("текст"));
    QCOMPARE(dbTitles().size(), 3);
    QVERIFY(!main->titleList().contains(QStringLiteral("Новая")));
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());

    // Once the database is writable again the same dialog stores the record.
    emit dialog.confirmButton->clicked();
    QCOMPARE(prompter.last().text, Added);
    QCOMPARE(dbText(QStringLiteral("Новая")), QStringLiteral("текст"));
}

void tst_AddRecordDialog::addAsksTheCatalogueToo()
{
    // Another program added the title after the list was loaded.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "INSERT INTO Games (Name, Ref) VALUES ('КАЛЬКУЛЯТОР', 'x')",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    AddRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(QStringLiteral("Калькулятор"));
    dialog.textEdit->setPlainText(QStringLiteral("текст"));
    emit dialog.confirmButton->clicked();
    QCOMPARE(prompter.texts(), QStringList{Duplicate});
    QCOMPARE(dbTitles().size(), 4);

    // A catalogue another program holds locked is no answer: nothing is added.
    prompter.calls.clear();
    sql::Database::setBusyTimeoutMs(100);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    dialog.titleEdit->setText(QStringLiteral("Новая"));
    emit dialog.confirmButton->clicked();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    sql::Database::setBusyTimeoutMs(3000);
    QCOMPARE(prompter.calls.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QVERIFY2(prompter.last().text.contains(QStringLiteral("занята другой программой")),
             qPrintable(prompter.last().text));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dbTitles().size(), 4);
    QVERIFY(!main->titleList().contains(QStringLiteral("Новая")));
}

void tst_AddRecordDialog::addSubmits()
{
    AddRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(QStringLiteral("Игры"));
    dialog.textEdit->setPlainText(QStringLiteral("a\nb"));
    dialog.sendToSite->setChecked(true);
    dir->write(QStringLiteral("tmp/UploadEgg.tmp"), "left over");
    emit dialog.confirmButton->clicked();

    QCOMPARE(prompter.texts(), QStringList{Added});
    QCOMPARE(shell.opened, QStringList{site::projectSite() +
                                       QStringLiteral("/forum/post.php?action=reply&forum=17&topic=13")});
    QCOMPARE(shell.showCommands, QList<int>{2});
    QCOMPARE(downloader.urls,
             QStringList{site::projectSite() + QStringLiteral("/quirkvale_upd_new/AddNew.php?"
                                                              "EggName=yOPw%2Bw%3D%3D&EggTable=R2FtZXM%3D&"
                                                              "EggDescr=YQ0KYg%3D%3D&Action=Add")});
    QVERIFY(!QFile::exists(dir->file(QStringLiteral("tmp/UploadEgg.tmp"))));
    QCOMPARE(dbText(QStringLiteral("Игры")), QStringLiteral("a\r\nb"));
    QVERIFY(!dialog.isVisible());
}

void tst_AddRecordDialog::addSubmitFailureIsSilent()
{
    downloader.succeed = false;
    AddRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(QStringLiteral("Offline"));
    dialog.textEdit->setPlainText(QStringLiteral("t"));
    dialog.sendToSite->setChecked(true);
    emit dialog.confirmButton->clicked();

    QCOMPARE(prompter.texts(), QStringList{Added});
    QCOMPARE(shell.opened.size(), 1);
    QCOMPARE(downloader.urls.size(), 1);
    QCOMPARE(dbText(QStringLiteral("Offline")), QStringLiteral("t"));
    QVERIFY(!dialog.isVisible());
}

void tst_AddRecordDialog::addSubmitWaitIsSafe()
{
    AddRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(QStringLiteral("Медленный сайт"));
    dialog.textEdit->setPlainText(QStringLiteral("t"));
    dialog.sendToSite->setChecked(true);
    downloader.held = true;
    bool looked = false;
    // Runs from the event loop while the site keeps the answer back.
    downloader.whileHeld = [&] {
        QTimer::singleShot(0, &dialog, [&] {
            looked = true;
            QVERIFY(!dialog.confirmButton->isEnabled());
            QVERIFY(!dialog.titleEdit->isEnabled());
            QVERIFY(!dialog.textEdit->isEnabled());
            QVERIFY(dialog.cancelButton->isEnabled());
            QTest::mouseClick(dialog.confirmButton, Qt::LeftButton);  // adds nothing
            // Cancel ends the sending; the dialog closes once that has returned.
            QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
            downloader.held = false;
            QVERIFY(dialog.isVisible());
        });
    };
    emit dialog.confirmButton->clicked();

    QVERIFY(looked);
    QVERIFY(downloader.stopped);
    QCOMPARE(downloader.urls.size(), 1);
    QCOMPARE(prompter.texts(), QStringList{Added});
    QCOMPARE(dbText(QStringLiteral("Медленный сайт")), QStringLiteral("t"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_AddRecordDialog::addOpensFreshEachTime()
{
    int opened = 0;
    // Escape the first time, "Отмена" the second: both throw the typing away.
    auto cancelTyped = [&] {
        const auto closer = closeModalOnExit();
        auto *dialog = qobject_cast<AddRecordDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        ++opened;
        QCOMPARE(dialog->parentWidget(), main.get());
        QVERIFY(dialog->titleEdit->text().isEmpty());
        QVERIFY(dialog->textEdit->toPlainText().isEmpty());
        QVERIFY(!dialog->sendToSite->isChecked());
        dialog->titleEdit->setText(QStringLiteral("Черновик"));
        dialog->textEdit->setPlainText(QStringLiteral("не сохранять"));
        dialog->sendToSite->setChecked(true);
        if (opened == 1) {
            QTest::keyClick(dialog->textEdit, Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        } else {
            emit dialog->cancelButton->clicked();
        }
    };
    QTimer::singleShot(0, this, cancelTyped);
    openAddRecordDialog(services, *main);
    QTimer::singleShot(0, this, cancelTyped);
    openAddRecordDialog(services, *main);
    QCOMPARE(opened, 2);
    QVERIFY(prompter.calls.isEmpty());
    QCOMPARE(dbTitles().size(), 3);
    QVERIFY(main->findChildren<AddRecordDialog *>().isEmpty());
}

QTEST_MAIN(tst_AddRecordDialog)
#include "tst_addrecorddialog.moc"
