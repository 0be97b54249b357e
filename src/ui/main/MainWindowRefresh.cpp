// Catching up with changes another program made to the catalogue: the list
// read again with the selection kept, and a selected record that vanished
// reported instead of shown empty.
#include "ui/main/MainWindow.h"

#include "core/AppState.h"
#include "core/Logging.h"
#include "core/catalogue/Catalogue.h"
#include "ui/main/RecordGone.h"
#include "ui/main/RecordText.h"
#include "ui/main/TitleListModel.h"

#include <QEvent>
#include <QListView>
#include <QPlainTextEdit>

namespace qv {

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Coming back from another program is when its changes are found.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        catchUpWithCatalogue();
}

MainWindow::CatchUp MainWindow::catchUpWithCatalogue(bool tellWhenGone)
{
    // Before the first list there is nothing to catch up with.
    if (m_catchingUp || !m_services.catalogue || app().currentTable.isEmpty())
        return CatchUp::Unchanged;
    bool changed = false;
    if (const DbResult r = m_services.catalogue->changedElsewhere(changed); !r) {
        // The operation that follows meets the same failure and reports it.
        qCWarning(qvCatalogue) << "Could not tell whether the catalogue changed:" << r.error;
        return CatchUp::Unchanged;
    }
    if (!changed)
        return CatchUp::Unchanged;
    m_catchingUp = true;
    const CatchUp result = reloadKeepingSelection(tellWhenGone);
    m_catchingUp = false;
    return result;
}

MainWindow::CatchUp MainWindow::reloadKeepingSelection(bool tellWhenGone)
{
    const QString table = app().currentTable;
    const QString title = selectedTitle();
    // What the user typed into the view stays, and so does the text it was
    // typed over: an edit then finds the record changed and asks.
    const bool typedInView = m_shown && m_shown->table == table && m_shown->title == title &&
                             m_shown->boxText != recordText(m_textEdit);

    TitleList fresh;
    if (const DbResult listed = fresh.load(*m_services.catalogue, table); !listed) {
        // The list stays as it was; what the user does next meets the
        // failure and reports it.
        qCWarning(qvCatalogue) << "Could not read the changed list again:" << listed.error;
        return CatchUp::Unchanged;
    }
    m_quietSelection = true;  // filling the list anew is no click
    m_titles->adopt(std::move(fresh));
    m_titleListView->selectionModel()->clearSelection();
    m_quietSelection = false;
    showCount();
    if (title.isEmpty())
        return CatchUp::Reloaded;

    const int row = m_titles->findExact(title);
    if (row < 0) {
        m_shown.reset();
        m_textEdit->clear();
        disableRecordButtons();
        setScreenshotAvailable(false);
        app().selectedTitle.clear();
        if (tellWhenGone)
            m_services.prompter->message(this, recordGoneText(title), QStringLiteral("Quirkvale"),
                                         MsgIcon::Warning, MsgButtons::Ok);
        return CatchUp::Gone;
    }
    m_quietSelection = true;
    selectRow(row);
    m_quietSelection = false;
    if (!typedInView)
        recordSelected();  // the record as it is now
    return CatchUp::Reloaded;
}

std::optional<MainWindow::RecordAsRead> MainWindow::selectedRecordAsRead() const
{
    if (!m_shown || m_shown->table != app().currentTable || m_shown->title != selectedTitle())
        return std::nullopt;
    return RecordAsRead{m_shown->stored, m_shown->boxText == recordText(m_textEdit)};
}

}  // namespace qv
