#include "ui/records/AddRecordDialog.h"

#include "core/AppState.h"
#include "core/RecordDatabase.h"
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

    Label1 = new QLabel(QStringLiteral("Название:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 0, 3375, 255);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 120, 240, 3855, 285);

    Label2 = new QLabel(QStringLiteral("Данные:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    placeTwips(Label2, 120, 720, 3495, 255);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(addRecordPicture());
    placeTwips(Image1, 3120, 480, 720, 720);

    Check1 = new QCheckBox(QStringLiteral("Отправить на сайт"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeCheckBox(Check1, 960, 640, 1815, 375);

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    setUpRecordBox(txtText);
    placeTwips(txtText, 120, 1080, 5295, 4215);

    cmdCancel = new AnimatedButton(QStringLiteral("Отмена"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setButtonFont(classicFont());
    placeTwips(cmdCancel, 4200, 120, 1215, 375);

    cmdAdd = new AnimatedButton(QStringLiteral("Добавить"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setButtonFont(classicFont());
    placeTwips(cmdAdd, 4200, 600, 1215, 375);

    connect(cmdAdd, &AnimatedButton::Click, this, &AddRecordDialog::cmdAdd_Click);
    connect(cmdCancel, &AnimatedButton::Click, this, &QDialog::reject);

    setProgramIcon(this);
    GetSettingAddNew();
    ApplyLanguage(this, *m_services.prompter);
}

void AddRecordDialog::GetSettingAddNew() { applyLook(this, m_services.prompter); }

void AddRecordDialog::cmdAdd_Click()
{
    Prompter &prompter = *m_services.prompter;
    const QString title = removeLineBreaks(Text1->text());
    Text1->setText(title);
    const QString text = recordText(txtText);

    if (text.isEmpty() || title.isEmpty()) {
        refuse(prompter, this, EmptyFieldsText);
        return;
    }
    if (IsDuplicateTitle(title, *m_main.titles())) {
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
    if (const DbResult asked = recordExists(table, title, inCatalogue); !asked) {
        reportWriteFailure(prompter, this, asked);
        return;
    }
    if (inCatalogue) {
        refuse(prompter, this, QStringLiteral("Такая запись уже существует!"));
        return;
    }
    if (const DbResult stored = insertRecord(table, title, text); !stored) {
        reportWriteFailure(prompter, this, stored);
        return;
    }

    m_main.addTitle(title);
    prompter.message(this, QStringLiteral("Запись добавлена!"), QStringLiteral("Quirkvale"),
                     MsgIcon::Information, MsgButtons::Ok);
    m_main.showCount(QStringLiteral("Количество: "));
    m_main.selectTitle(title);

    if (Check1->isChecked()) {
        shellOpen(*m_services.shell, site::addForumPage(), 2, this);
        if (m_services.downloader)
            SubmitRecord(*m_services.downloader, title, table, text, QStringLiteral("Add"));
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
