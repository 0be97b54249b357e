#include "PlainClient.h"
#include "RecordDialogFixture.h"

#include "core/SiteConfig.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/records/RecordWindows.h"
#include "ui/records/EditRecordDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

using namespace qv;
using namespace qv::test::records;

class tst_EditRecordDialog final : public RecordDialogFixture {
    Q_OBJECT

private slots:
    void initTestCase() { quietRaise(); }
    void cleanupTestCase() { loudRaise(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void editHandOver();
    void editSaves_data();
    void editSaves();
    void editRefusals_data();
    void editRefusals();
    void editRecordGone();
    void editWriteFailureKeepsDialog();
    void editSubmits();
    void editKeepsStoredBytes_data();
    void editKeepsStoredBytes();
    void editAfterAnotherProgram_data();
    void editAfterAnotherProgram();
};

namespace {

// Another program writing the catalogue: a connection of its own.
void otherProgram(const QString &sql)
{
    test::PlainClient other(databasePath());
    QVERIFY(other.ok);
    QCOMPARE(other.exec(sql), QString());
}

}  // namespace

void tst_EditRecordDialog::editHandOver()
{
    selectInMain(QStringLiteral("O'Neil"));
    // What the user typed into the record view travels, not the stored text.
    mainUi().textEdit()->setPlainText(QStringLiteral("Правка в главном окне\nвторая строка"));
    bool seen = false;
    bool closedBySave = false;
    QTimer::singleShot(0, this, [&] {
        const auto closer = closeModalOnExit();
        auto *dialog = qobject_cast<EditRecordDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        QCOMPARE(dialog->parentWidget(), main.get());
        QCOMPARE(dialog->titleEdit->text(), QStringLiteral("O'Neil"));
        QCOMPARE(dialog->textEdit->toPlainText(),
                 QStringLiteral("Правка в главном окне\nвторая строка"));
        dialog->titleEdit->setText(QStringLiteral("O'Neil's egg"));
        QTest::mouseClick(dialog->confirmButton, Qt::LeftButton);
        closedBySave = !dialog->isVisible();
    });
    openEditRecordDialog(services, *main);
    QVERIFY(seen);
    QVERIFY(closedBySave);

    QCOMPARE(prompter.texts(), QStringList{Updated});
    QCOMPARE(prompter.last().title, QStringLiteral("Quirkvale"));
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(dbTitles(), QStringList({QStringLiteral("Doom"), QStringLiteral("Тетрис"),
                                      QStringLiteral("O'Neil's egg")}));
    QCOMPARE(dbText(QStringLiteral("O'Neil's egg")),
             QStringLiteral("Правка в главном окне\r\nвторая строка"));
    QCOMPARE(main->selectedTitle(), QStringLiteral("O'Neil's egg"));
    QCOMPARE(mainUi().countLabel()->text(), QStringLiteral("Записей: 3"));
    QVERIFY(main->findChildren<EditRecordDialog *>().isEmpty());
}

void tst_EditRecordDialog::editSaves_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("titlesAfter");
    QTest::newRow("unchanged")
        << QStringLiteral("Doom") << QStringLiteral("Doom") << QStringLiteral("Doom")
        << QStringList{QStringLiteral("Doom"), QStringLiteral("Тетрис"), QStringLiteral("O'Neil")};
    QTest::newRow("onto an existing title")
        << QStringLiteral("Doom") << QStringLiteral("Тетрис") << QStringLiteral("Тетрис")
        << QStringList{QStringLiteral("Тетрис"), QStringLiteral("Тетрис"),
                       QStringLiteral("O'Neil")};
    QTest::newRow("apostrophes both ways")
        << QStringLiteral("O'Neil") << QStringLiteral("O''Neil's") << QStringLiteral("O''Neil's")
        << QStringList{QStringLiteral("Doom"), QStringLiteral("Тетрис"),
                       QStringLiteral("O''Neil's")};
    QTest::newRow("line break pasted")
        << QStringLiteral("Тетрис") << QStringLiteral("Тет\r\nрис 2") << QStringLiteral("Тетрис 2")
        << QStringList{QStringLiteral("Doom"), QStringLiteral("Тетрис 2"),
                       QStringLiteral("O'Neil")};
}

void tst_EditRecordDialog::editSaves()
{
    QFETCH(QString, selected);
    QFETCH(QString, typedTitle);
    QFETCH(QString, title);
    QFETCH(QStringList, titlesAfter);

    selectInMain(selected);
    EditRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(typedTitle);
    dialog.textEdit->setPlainText(QStringLiteral("новый текст"));
    emit dialog.confirmButton->clicked();

    QCOMPARE(prompter.texts(), QStringList{Updated});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dbTitles(), titlesAfter);
    QCOMPARE(main->titleCount(), 3);
    QCOMPARE(main->titleList().count(title), titlesAfter.count(title));
    QCOMPARE(main->selectedTitle(), title);
    QCOMPARE(mainUi().textEdit()->toPlainText(), QStringLiteral("новый текст"));
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());
}

void tst_EditRecordDialog::editRefusals_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty title") << QString() << QStringLiteral("x") << EmptyFields;
    QTest::newRow("empty text") << QStringLiteral("Doom") << QString() << EmptyFields;
    QTest::newRow("fifty-one characters")
        << QString(51, QLatin1Char('d')) << QStringLiteral("x") << TooLong;
}

void tst_EditRecordDialog::editRefusals()
{
    QFETCH(QString, typedTitle);
    QFETCH(QString, typedText);
    QFETCH(QString, message);

    selectInMain(QStringLiteral("Doom"));
    EditRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(typedTitle);
    dialog.textEdit->setPlainText(typedText);
    emit dialog.confirmButton->clicked();

    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(prompter.last().title, QStringLiteral("Ошибка"));
    QCOMPARE(prompter.last().icon, MsgIcon::Warning);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.titleEdit->text(), typedTitle);
    QCOMPARE(dbText(QStringLiteral("Doom")), QStringLiteral("IDDQD"));
    QCOMPARE(dbTitles().size(), 3);
}

void tst_EditRecordDialog::editRecordGone()
{
    selectInMain(QStringLiteral("Doom"));
    EditRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(QStringLiteral("Doom II"));
    dialog.textEdit->setPlainText(QStringLiteral("IDKFA"));
    // Removed behind the dialog's back, e.g. by another copy of the program.
    QVERIFY(dir->catalogue.deleteRecord(Games, QStringLiteral("Doom")));
    emit dialog.confirmButton->clicked();

    QCOMPARE(prompter.calls.size(), 1);
    QVERIFY(prompter.last().text.contains(QStringLiteral("Doom")));
    QVERIFY(prompter.last().text != Updated);
    QCOMPARE(prompter.last().title, QStringLiteral("Ошибка"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.titleEdit->text(), QStringLiteral("Doom II"));
    QCOMPARE(dialog.textEdit->toPlainText(), QStringLiteral("IDKFA"));
    QCOMPARE(dbTitles(), QStringList({QStringLiteral("Тетрис"), QStringLiteral("O'Neil")}));
}

void tst_EditRecordDialog::editWriteFailureKeepsDialog()
{
    selectInMain(QStringLiteral("Тетрис"));
    EditRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(QStringLiteral("Тетрис 99"));
    dialog.textEdit->setPlainText(QStringLiteral("новое"));
    dialog.sendToSite->setChecked(true);
    const QString journal = breakDatabase();
    emit dialog.confirmButton->clicked();
    QDir(journal).removeRecursively();

    QCOMPARE(prompter.calls.size(), 1);
    QVERIFY(prompter.last().text.startsWith(QStringLiteral("Не удалось сохранить запись")));
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.titleEdit->text(), QStringLiteral("Тетрис 99"));
    QCOMPARE(dbText(QStringLiteral("Тетрис")), QStringLiteral("Стрелка вверх"));
    QVERIFY(!dbTitles().contains(QStringLiteral("Тетрис 99")));
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(downloader.urls.isEmpty());
}

void tst_EditRecordDialog::editSubmits()
{
    selectInMain(QStringLiteral("Doom"));
    EditRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(QStringLiteral("abc"));
    dialog.textEdit->setPlainText(QStringLiteral("ab"));
    dialog.sendToSite->setChecked(true);
    emit dialog.confirmButton->clicked();

    QCOMPARE(prompter.texts(), QStringList{Updated});
    QCOMPARE(shell.opened, QStringList{site::projectSite() +
                                       QStringLiteral("/forum/post.php?action=reply&forum=17&topic=15")});
    QCOMPARE(shell.showCommands, QList<int>{2});
    // Only the new title goes to the site.
    QCOMPARE(downloader.urls,
             QStringList{site::projectSite() +
                         QStringLiteral("/quirkvale_upd_new/AddNew.php?EggName=YWJj&EggTable=R2FtZXM%3D&"
                                        "EggDescr=YWI%3D&Action=Update")});
    QCOMPARE(dbText(QStringLiteral("abc")), QStringLiteral("ab"));
    QVERIFY(!dialog.isVisible());
}

void tst_EditRecordDialog::editKeepsStoredBytes_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<QString>("typedText");  // null: the text left as shown
    QTest::addColumn<QString>("storedAfter");
    const QString stored = QStringLiteral("один\rдва\nтри\r\n");
    QTest::newRow("only the title changed") << QStringLiteral("Doom 2") << QString() << stored;
    QTest::newRow("text changed")
        << QStringLiteral("Doom") << QStringLiteral("один\nдва\nтри\nчетыре")
        << QStringLiteral("один\r\nдва\r\nтри\r\nчетыре");
}

void tst_EditRecordDialog::editKeepsStoredBytes()
{
    QFETCH(QString, typedTitle);
    QFETCH(QString, typedText);
    QFETCH(QString, storedAfter);
    QVERIFY(dir->catalogue.updateRecord(Games, QStringLiteral("Doom"), QStringLiteral("Doom"),
                                        QStringLiteral("один\rдва\nтри\r\n")));
    selectInMain(QStringLiteral("Doom"));
    bool saved = false;
    QTimer::singleShot(0, this, [&] {
        const auto closer = closeModalOnExit();
        auto *dialog = qobject_cast<EditRecordDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->titleEdit->setText(typedTitle);
        if (!typedText.isNull())
            dialog->textEdit->setPlainText(typedText);
        QTest::mouseClick(dialog->confirmButton, Qt::LeftButton);
        saved = !dialog->isVisible();
    });
    openEditRecordDialog(services, *main);
    QVERIFY(saved);
    QCOMPARE(prompter.texts(), QStringList{Updated});
    QCOMPARE(dbText(typedTitle), storedAfter);
}

void tst_EditRecordDialog::editAfterAnotherProgram_data()
{
    QTest::addColumn<QString>("otherSql");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("storedAfter");  // Doom's text; null: no record
    QTest::addColumn<bool>("dialogOpen");

    const QString question = QStringLiteral("Запись изменена другой программой. Заменить её вашим текстом?");
    const QString changed = QStringLiteral("UPDATE Games SET Ref = 'их текст' WHERE Name = 'Doom'");
    QTest::newRow("changed, theirs kept")
        << changed << MsgResult::No << QStringList{question} << QStringLiteral("их текст") << true;
    QTest::newRow("changed, replaced")
        << changed << MsgResult::Yes << QStringList{question, Updated} << QStringLiteral("наш текст")
        << false;
    QTest::newRow("deleted")
        << QStringLiteral("DELETE FROM Games WHERE Name = 'Doom'") << MsgResult::Yes
        << QStringList{QStringLiteral("Записи «Doom» больше нет в базе: её удалила другая программа.")}
        << QString() << true;
    QTest::newRow("another record changed")
        << QStringLiteral("UPDATE Games SET Ref = 'x' WHERE Name = 'Тетрис'") << MsgResult::No
        << QStringList{Updated} << QStringLiteral("наш текст") << false;
}

void tst_EditRecordDialog::editAfterAnotherProgram()
{
    QFETCH(QString, otherSql);
    QFETCH(MsgResult, answer);
    QFETCH(QStringList, prompts);
    QFETCH(QString, storedAfter);
    QFETCH(bool, dialogOpen);

    selectInMain(QStringLiteral("Doom"));
    EditRecordDialog dialog(services, *main);
    dialog.show();
    dialog.showRecord(main->selectedTitle(), main->shownRecordText());
    dialog.textEdit->setPlainText(QStringLiteral("наш текст"));
    otherProgram(otherSql);
    prompter.answers = {answer};
    emit dialog.confirmButton->clicked();

    QCOMPARE(prompter.texts(), prompts);
    if (prompts.constFirst() != Updated) {
        // Asked with "Нет" as the answer to Enter; told with a warning.
        const bool asked = prompter.calls.constFirst().buttons == MsgButtons::YesNo;
        QCOMPARE(prompter.calls.constFirst().defaultButton, asked ? MsgDefault::Second : MsgDefault::First);
        QCOMPARE(prompter.calls.constFirst().icon, asked ? MsgIcon::Question : MsgIcon::Warning);
    }
    QCOMPARE(dbTitles().contains(QStringLiteral("Doom")), !storedAfter.isNull());
    if (!storedAfter.isNull())
        QCOMPARE(dbText(QStringLiteral("Doom")), storedAfter);
    QCOMPARE(dialog.isVisible(), dialogOpen);
    if (dialogOpen)
        QCOMPARE(dialog.textEdit->toPlainText(), QStringLiteral("наш текст"));
    // The main window lists what the catalogue holds, the record gone too.
    QCOMPARE(main->titleList().contains(QStringLiteral("Doom")), !storedAfter.isNull());
}

QTEST_MAIN(tst_EditRecordDialog)
#include "tst_editrecorddialog.moc"
