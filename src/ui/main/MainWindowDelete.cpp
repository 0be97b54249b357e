// Deleting the selected record and moving it into another category.
#include "ui/main/TitleListModel.h"
#include "ui/main/MainWindow.h"

#include "core/AppState.h"
#include "core/MessageText.h"
#include "core/catalogue/Catalogue.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {

void MainWindow::deleteSelected()
{
    if (selectedRow() < 0 || catchUpWithCatalogue() == CatchUp::Gone)
        return;
    const int row = selectedRow();  // the list may have been read again
    if (row < 0)
        return;
    const QString title = m_titles->title(row);
    if (m_services.prompter->message(
            this, QStringLiteral("Вы действительно хотите удалить запись ") + titleInMessage(title) +
                      QStringLiteral(" ?"),
            QStringLiteral("Quirkvale"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;

    const DbResult deleted = m_services.catalogue->deleteRecord(app().currentTable, title);
    if (!deleted) {
        reportDbFailure(QStringLiteral("Не удалось удалить запись «%1».").arg(titleInMessage(title)),
                        deleted.error);
        return;
    }
    removeRow(row);
    m_searchEdit->clear();  // when it held text, the first title is selected
    showCount();
    m_textEdit->clear();
}

void MainWindow::moveRecordTo(const QString &text, const QString &title, const QString &targetTable,
                              const QString &moveName)
{
    if (title.isEmpty())
        return;
    const CatchUp caughtUp = catchUpWithCatalogue();
    if (caughtUp == CatchUp::Gone)
        return;
    // Read again, the record may carry another program's text now.
    const QString carried = caughtUp == CatchUp::Reloaded ? textToMove(title) : text;
    if (m_services.prompter->message(
            this,
            QStringLiteral("Вы действительно хотите переместить запись ") + titleInMessage(title) +
                QStringLiteral(" в категорию ") + moveName + QStringLiteral(" ?"),
            QStringLiteral("Quirkvale"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;

    // Put in and taken out in one transaction, carrying the text the box
    // shows: a failure leaves the record where it was.
    const DbResult moved =
        m_services.catalogue->moveRecord(app().currentTable, targetTable, title, carried);
    if (!moved) {
        reportDbFailure(QStringLiteral("Не удалось перенести запись «%1» в категорию %2. "
                                       "Запись осталась на месте.")
                            .arg(titleInMessage(title), moveName),
                        moved.error);
        return;
    }

    int row = selectedRow();
    if (row < 0 || m_titles->title(row) != title)
        row = m_titles->findExact(title);
    removeRow(row);
    m_searchEdit->clear();
    showCount();
    m_textEdit->clear();
}

}  // namespace qv
