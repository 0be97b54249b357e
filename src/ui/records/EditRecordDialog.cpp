#include "ui/records/EditRecordDialog.h"

#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/SiteConfig.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordGone.h"
#include "ui/main/RecordText.h"
#include "ui/records/RecordDialogLook.h"

#include <QLineEdit>
#include <QPlainTextEdit>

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
                    .confirmCaption = QStringLiteral("Сохранить")}),
      m_title(main.selectedTitle()), m_asRead(main.selectedRecordAsRead())
{
    connect(confirmButton, &AnimatedButton::clicked, this, &EditRecordDialog::saveRecord);
}

void EditRecordDialog::showRecord(const QString &title, const QString &text)
{
    titleEdit->setText(title);
    textEdit->setPlainText(text);
    m_shownText = recordText(textEdit);
}

QString EditRecordDialog::textToStore(const QString &boxText) const
{
    if (m_asRead && m_asRead->shownAsRead && m_asRead->stored && m_shownText &&
        boxText == *m_shownText)
        return *m_asRead->stored;
    return boxText;
}

bool EditRecordDialog::store(const QString &table, const QString &newTitle, const QString &newText)
{
    Prompter &prompter = *m_services.prompter;
    Catalogue &catalogue = *m_services.catalogue;
    DbResult stored;
    if (!m_asRead) {
        // No text was read to compare with (the view could not read it).
        stored = catalogue.updateRecord(table, m_title, newTitle, newText);
    } else {
        auto outcome = Catalogue::UpdateOutcome::Updated;
        stored = catalogue.updateRecordIfUnchanged(table, m_title, m_asRead->stored, newTitle,
                                                   newText, outcome);
        if (stored && outcome == Catalogue::UpdateOutcome::NotFound) {
            // The dialog stays open: what the user typed is not lost.
            refuse(prompter, this, recordGoneText(m_title));
            m_main.catchUpWithCatalogue(false);
            return false;
        }
        if (stored && outcome == Catalogue::UpdateOutcome::Changed) {
            if (prompter.message(this,
                                 QStringLiteral("Запись изменена другой программой. "
                                                "Заменить её вашим текстом?"),
                                 QStringLiteral("Quirkvale"), MsgIcon::Question, MsgButtons::YesNo,
                                 MsgDefault::Second) != MsgResult::Yes)
                return false;
            stored = catalogue.updateRecord(table, m_title, newTitle, newText);
        }
    }
    if (!stored)
        reportWriteFailure(prompter, this, stored);
    return bool(stored);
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
    if (!store(table, input->title, textToStore(input->text)))
        return;

    prompter.message(this, QStringLiteral("Запись обновлена!"), QStringLiteral("Quirkvale"),
                     MsgIcon::Information, MsgButtons::Ok);
    m_main.loadCategory();
    m_main.selectTitle(input->title);

    sendWhenTicked(site::editForumPage(), *input, table, QStringLiteral("Update"));
    accept();
}

}  // namespace qv
