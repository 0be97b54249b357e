#include "ui/records/AddRecordDialog.h"

#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/TitleListModel.h"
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

AddRecordDialog::AddRecordDialog(Services &services, MainWindow &main)
    : QDialog(&main), m_services(services), m_main(main)
{
    setObjectName(QStringLiteral("frmAddNewField"));
    setWindowTitle(QStringLiteral("Добавление новой записи"));
    setupRecordDialog(this, 5565, 5400);

    titleLabel = new QLabel(QStringLiteral("Название:"), this);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    placeTwips(titleLabel, 120, 0, 3375, 255);

    titleEdit = new QLineEdit(this);
    titleEdit->setObjectName(QStringLiteral("Text1"));
    placeTwips(titleEdit, 120, 240, 3855, 285);

    textLabel = new QLabel(QStringLiteral("Данные:"), this);
    textLabel->setObjectName(QStringLiteral("Label2"));
    placeTwips(textLabel, 120, 720, 3495, 255);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(addRecordPicture());
    placeTwips(picture, 3120, 480, 720, 720);

    sendToSite = new QCheckBox(QStringLiteral("Отправить на сайт"), this);
    sendToSite->setObjectName(QStringLiteral("Check1"));
    placeCheckBox(sendToSite, 960, 640, 1815, 375);

    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("txtText"));
    setUpRecordBox(textEdit);
    placeTwips(textEdit, 120, 1080, 5295, 4215);

    cancelButton = new AnimatedButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    cancelButton->setButtonFont(classicFont());
    placeTwips(cancelButton, 4200, 120, 1215, 375);

    addButton = new AnimatedButton(QStringLiteral("Добавить"), this);
    addButton->setObjectName(QStringLiteral("cmdAdd"));
    addButton->setButtonFont(classicFont());
    placeTwips(addButton, 4200, 600, 1215, 375);

    connect(addButton, &AnimatedButton::clicked, this, &AddRecordDialog::addRecord);
    connect(cancelButton, &AnimatedButton::clicked, this, &QDialog::reject);

    setProgramIcon(this);
    applyAddRecordLook();
    applyLanguage(this, *m_services.prompter);
}

void AddRecordDialog::applyAddRecordLook() { applyLook(this, m_services.prompter); }

void AddRecordDialog::addRecord()
{
    Prompter &prompter = *m_services.prompter;
    const QString title = removeLineBreaks(titleEdit->text());
    titleEdit->setText(title);
    const QString text = recordText(textEdit);

    if (text.isEmpty() || title.isEmpty()) {
        refuse(prompter, this, EmptyFieldsText);
        return;
    }
    if (isDuplicateTitle(title, *m_main.titles())) {
        refuse(prompter, this, QStringLiteral("Такая запись уже существует!"));
        return;
    }
    if (titleTooLong(title)) {
        refuseLongTitle(prompter, this);
        return;
    }
    const QString table = app().currentTable;
    // The list shows what was there when it was loaded; another program may
    // have added the title since. A look-up that fails adds nothing.
    bool inCatalogue = false;
    if (const DbResult asked = m_services.catalogue->recordExists(table, title, inCatalogue); !asked) {
        reportWriteFailure(prompter, this, asked);
        return;
    }
    if (inCatalogue) {
        refuse(prompter, this, QStringLiteral("Такая запись уже существует!"));
        return;
    }
    if (const DbResult stored = m_services.catalogue->insertRecord(table, title, text); !stored) {
        reportWriteFailure(prompter, this, stored);
        return;
    }

    m_main.addTitle(title);
    prompter.message(this, QStringLiteral("Запись добавлена!"), QStringLiteral("Quirkvale"),
                     MsgIcon::Information, MsgButtons::Ok);
    m_main.showCount(QStringLiteral("Количество: "));
    m_main.selectTitle(title);

    if (sendToSite->isChecked()) {
        shellOpen(*m_services.shell, site::addForumPage(), 2, this);
        if (m_services.downloader)
            submitRecord(*m_services.downloader, title, table, text, QStringLiteral("Add"));
    }
    accept();
}

void AddRecordDialog::keyPressEvent(QKeyEvent *event)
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
