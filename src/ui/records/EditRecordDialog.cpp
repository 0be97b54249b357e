#include "ui/records/EditRecordDialog.h"

#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/SiteConfig.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "ui/records/RecordDialogLook.h"

namespace qv {

EditRecordDialog::EditRecordDialog(Services &services, MainWindow &main)
    : RecordDialog(services, main,
                   {.windowName = QStringLiteral("frmEditItem"),
                    .caption = QStringLiteral("Редактирование записи"),
                    .width = 5595,
                    .height = 5625,
                    .titleEdit = {QStringLiteral("txtName"), {120, 240, 3735, 285}},
                    .textLabel = std::nullopt,
                    .picture = {3000, 480, 720, 720},
                    .pictureImage = editRecordPicture(),
                    .sendCaption = QStringLiteral("Отправить изменение на сайт"),
                    .sendToSite = {120, 600, 2655, 375},
                    .textEdit = {120, 1080, 5295, 4455},
                    .cancel = {QStringLiteral("VistaButton2"), {4080, 120, 1335, 375}},
                    .confirm = {QStringLiteral("VistaButton1"), {4080, 600, 1335, 375}},
                    .confirmCaption = QStringLiteral("Сохранить")})
{
    connect(confirmButton, &AnimatedButton::clicked, this, &EditRecordDialog::saveRecord);
}

void EditRecordDialog::saveRecord()
{
    Prompter &prompter = *m_services.prompter;
    const std::optional<Input> input = takeInput();
    if (!input)
        return;
    if (titleTooLong(input->title)) {
        refuseLongTitle(prompter, this);
        return;
    }
    const QString table = app().currentTable;
    // A record deleted since the dialog opened comes back as a failure too,
    // so nothing is reported as saved that was not.
    if (const DbResult stored =
            m_services.catalogue->updateRecord(table, m_main.selectedTitle(), input->title, input->text);
        !stored) {
        reportWriteFailure(prompter, this, stored);
        return;
    }

    prompter.message(this, QStringLiteral("Запись обновлена!"), QStringLiteral("Quirkvale"),
                     MsgIcon::Information, MsgButtons::Ok);
    m_main.loadCategory();
    m_main.selectTitle(input->title);

    sendWhenTicked(site::editForumPage(), *input, table, QStringLiteral("Update"));
    accept();
}

}  // namespace qv
