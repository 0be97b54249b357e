#include "ui/records/AddRecordDialog.h"

#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/SiteConfig.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "ui/records/RecordDialogLook.h"
#include "ui/records/RecordInput.h"

namespace qv {

namespace {

const QString DuplicateText = QStringLiteral("Такая запись уже существует!");

}  // namespace

AddRecordDialog::AddRecordDialog(Services &services, MainWindow &main)
    : RecordDialog(services, main,
                   {.windowName = QStringLiteral("frmAddNewField"),
                    .caption = QStringLiteral("Добавление новой записи"),
                    .width = 5565,
                    .height = 5400,
                    .titleEdit = {QStringLiteral("Text1"), {120, 240, 3855, 285}},
                    .textLabel = Place{120, 720, 3495, 255},
                    .picture = {3120, 480, 720, 720},
                    .pictureImage = addRecordPicture(),
                    .sendCaption = QStringLiteral("Отправить на сайт"),
                    .sendToSite = {960, 640, 1815, 375},
                    .textEdit = {120, 1080, 5295, 4215},
                    .cancel = {QStringLiteral("cmdCancel"), {4200, 120, 1215, 375}},
                    .confirm = {QStringLiteral("cmdAdd"), {4200, 600, 1215, 375}},
                    .confirmCaption = QStringLiteral("Добавить")})
{
    connect(confirmButton, &AnimatedButton::clicked, this, &AddRecordDialog::addRecord);
}

void AddRecordDialog::addRecord()
{
    Prompter &prompter = *m_services.prompter;
    const std::optional<Input> input = takeInput();
    if (!input)
        return;
    const QString &title = input->title;
    if (isDuplicateTitle(title, m_main.titles())) {
        refuse(prompter, this, DuplicateText);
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
        refuse(prompter, this, DuplicateText);
        return;
    }
    if (const DbResult stored = m_services.catalogue->insertRecord(table, title, input->text); !stored) {
        reportWriteFailure(prompter, this, stored);
        return;
    }

    m_main.addTitle(title);
    prompter.message(this, QStringLiteral("Запись добавлена!"), QStringLiteral("Quirkvale"),
                     MsgIcon::Information, MsgButtons::Ok);
    m_main.showCount(QStringLiteral("Количество: "));
    m_main.selectTitle(title);

    sendWhenTicked(site::addForumPage(), *input, table, QStringLiteral("Add"));
    accept();
}

}  // namespace qv
