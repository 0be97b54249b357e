#include "ui/records/EditRecordDialog.h"

#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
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

    titleLabel = new QLabel(QStringLiteral("Название:"), this);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    placeTwips(titleLabel, 120, 0, 3375, 255);

    titleEdit = new QLineEdit(this);
    titleEdit->setObjectName(QStringLiteral("txtName"));
    placeTwips(titleEdit, 120, 240, 3735, 285);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(editRecordPicture());
    placeTwips(picture, 3000, 480, 720, 720);

    sendToSite = new QCheckBox(QStringLiteral("Отправить изменение на сайт"), this);
    sendToSite->setObjectName(QStringLiteral("Check1"));
    placeCheckBox(sendToSite, 120, 600, 2655, 375);

    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("txtText"));
    setUpRecordBox(textEdit);
    placeTwips(textEdit, 120, 1080, 5295, 4455);

    cancelButton = new AnimatedButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("VistaButton2"));
    cancelButton->setButtonFont(classicFont());
    placeTwips(cancelButton, 4080, 120, 1335, 375);

    saveButton = new AnimatedButton(QStringLiteral("Сохранить"), this);
    saveButton->setObjectName(QStringLiteral("VistaButton1"));
    saveButton->setButtonFont(classicFont());
    placeTwips(saveButton, 4080, 600, 1335, 375);

    connect(saveButton, &AnimatedButton::clicked, this, &EditRecordDialog::saveRecord);
    connect(cancelButton, &AnimatedButton::clicked, this, &QDialog::reject);

    setProgramIcon(this);
    applyEditRecordLook();
    applyLanguage(this, *m_services.prompter);
}

void EditRecordDialog::applyEditRecordLook() { applyLook(this, m_services.prompter); }

void EditRecordDialog::saveRecord()
{
    Prompter &prompter = *m_services.prompter;
    const QString title = removeLineBreaks(titleEdit->text());
    titleEdit->setText(title);
    const QString text = recordText(textEdit);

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
    if (const DbResult stored =
            m_services.catalogue->updateRecord(table, m_main.selectedTitle(), title, text);
        !stored) {
        reportWriteFailure(prompter, this, stored);
        return;
    }

    prompter.message(this, QStringLiteral("Запись обновлена!"), QStringLiteral("Quirkvale"),
                     MsgIcon::Information, MsgButtons::Ok);
    m_main.loadCategory();
    m_main.selectTitle(title);

    if (sendToSite->isChecked()) {
        shellOpen(*m_services.shell, site::editForumPage(), 2, this);
        if (m_services.downloader)
            submitRecord(*m_services.downloader, title, table, text, QStringLiteral("Update"));
    }
    accept();
}

void openEditRecordDialog(Services &services, MainWindow &main)
{
    EditRecordDialog dialog(services, main);
    dialog.titleEdit->setText(main.selectedTitle());
    dialog.textEdit->setPlainText(recordText(main.textEdit));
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
