#include "ui/records/EditRecordDialog.h"

#include "core/AppState.h"
#include "core/RecordDatabase.h"
#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "ui/options/Language.h"
#include "ui/records/RecordDialogLook.h"
#include "ui/main/RecordText.h"
#include "ui/records/RecordInput.h"
#include "ui/records/SiteSubmission.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {

EditRecordDialog::EditRecordDialog(Services &services, MainWindow &main)
    : QDialog(&main), m_services(services), m_main(main)
{
    setObjectName(QStringLiteral("frmEditItem"));
    setWindowTitle(QStringLiteral("Редактирование записи"));
    setupRecordDialog(this, 5595, 5625);

    Label1 = new QLabel(QStringLiteral("Название:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 0, 3375, 255);

    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    placeTwips(txtName, 120, 240, 3735, 285);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(editRecordPicture());
    placeTwips(Image1, 3000, 480, 720, 720);

    Check1 = new QCheckBox(QStringLiteral("Отправить изменение на сайт"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeCheckBox(Check1, 120, 600, 2655, 375);

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    setUpRecordBox(txtText);
    placeTwips(txtText, 120, 1080, 5295, 4455);

    VistaButton2 = new AnimatedButton(QStringLiteral("Отмена"), this);
    VistaButton2->setObjectName(QStringLiteral("VistaButton2"));
    VistaButton2->setButtonFont(classicFont());
    placeTwips(VistaButton2, 4080, 120, 1335, 375);

    VistaButton1 = new AnimatedButton(QStringLiteral("Сохранить"), this);
    VistaButton1->setObjectName(QStringLiteral("VistaButton1"));
    VistaButton1->setButtonFont(classicFont());
    placeTwips(VistaButton1, 4080, 600, 1335, 375);

    connect(VistaButton1, &AnimatedButton::Click, this, &EditRecordDialog::VistaButton1_Click);
    connect(VistaButton2, &AnimatedButton::Click, this, &QDialog::reject);

    setProgramIcon(this);
    GetSettingEdit();
    ApplyLanguage(this, *m_services.prompter);
}

void EditRecordDialog::GetSettingEdit() { applyLook(this, m_services.prompter); }

void EditRecordDialog::VistaButton1_Click()
{
    Prompter &prompter = *m_services.prompter;
    const QString title = removeLineBreaks(txtName->text());
    txtName->setText(title);
    const QString text = recordText(txtText);

    if (text.isEmpty() || title.isEmpty()) {
        refuse(prompter, this, EmptyFieldsText);
        return;
    }
    if (titleTooLong(title)) {
        refuseLongTitle(prompter, this);
        return;
    }
    const QString table = app().currentTable;
    // A record deleted since the dialog opened comes back as a failure too,
    // so nothing is reported as saved that was not.
    if (const DbResult stored = updateRecord(table, m_main.selectedTitle(), title, text);
        !stored) {
        reportWriteFailure(prompter, this, stored);
        return;
    }

    prompter.message(this, QStringLiteral("Запись обновлена!"), QStringLiteral("Quirkvale"),
                     MsgIcon::Information, MsgButtons::Ok);
    m_main.loadCategory();
    m_main.selectTitle(title);

    if (Check1->isChecked()) {
        shellOpen(*m_services.shell, site::editForumPage(), 2, this);
        if (m_services.downloader)
            SubmitRecord(*m_services.downloader, title, table, text, QStringLiteral("Update"));
    }
    accept();
}

void openEditItem(Services &services, MainWindow &main)
{
    EditRecordDialog dialog(services, main);
    dialog.txtName->setText(main.selectedTitle());
    dialog.txtText->setPlainText(recordText(main.textEdit));
    dialog.exec();
}

void EditRecordDialog::keyPressEvent(QKeyEvent *event)
{
    // Only the buttons and the close box end the dialog: a stray Escape must
    // not throw away what was typed.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qv
