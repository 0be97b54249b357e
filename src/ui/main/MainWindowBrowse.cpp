// Browsing: the category box, filling the list, the record view, the list's
// context menu and keys, and the list as the other windows use it.
#include "ui/main/RecordText.h"
#include "ui/main/SafeFileName.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/MainWindow.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/MessageText.h"
#include "core/catalogue/Catalogue.h"
#include "ui/controls/AnimatedButton.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <optional>

namespace qv {

bool MainWindow::selectCategory(const QString &displayName)
{
    const int index = m_categoryBox->findText(displayName, Qt::MatchExactly);
    if (index < 0)
        return false;
    if (index == m_categoryBox->currentIndex())
        categoryChosen();  // chosen again: the list is filled anew
    else
        m_categoryBox->setCurrentIndex(index);  // runs the category selection
    return true;
}

void MainWindow::categoryChosen()
{
    const Category *category = categoryByDisplay(m_categoryBox->currentText());
    if (!category)
        return;
    app().currentTable = category->table;
    showAllMoveEntries();
    // A record is never moved into the category it is in.
    if (QAction *own = m_moveEntries.value(category->table))
        own->setVisible(false);
    m_goToSiteAction->setVisible(category->table == QStringLiteral("WebSites"));
    loadCategory();
}

void MainWindow::showAllMoveEntries()
{
    for (QAction *entry : std::as_const(m_moveEntries))
        entry->setVisible(true);
}

void MainWindow::loadCategory()
{
    // Emptying and filling the list are no clicks.
    m_quietSelection = true;
    m_titles->clear();
    m_quietSelection = false;
    m_editButton->setEnabled(false);
    m_screenshotButton->setEnabled(false);
    m_printButton->setEnabled(false);
    m_deleteButton->setEnabled(false);

    m_quietSelection = true;
    DbResult listed;  // what was read before a failure stays
    if (m_titlesRead.valid() && m_titlesReadTable == app().currentTable) {
        TitlesRead read = m_titlesRead.get();
        listed = read.listed;
        m_titles->adopt(std::move(read.list));
    } else {
        listed = m_titles->load(*m_services.catalogue, app().currentTable);
    }
    m_titlesRead = {};  // read once: later loads read afresh
    m_quietSelection = false;
    if (!listed)
        reportDbFailure(QStringLiteral("Не удалось загрузить список записей."), listed.error);

    m_textEdit->setPlainText(welcomeText());
    m_searchEdit->clear();  // a change when it held text: the first title is selected
    showCount();
}

void MainWindow::takeTitlesWhenLoading(const QString &table, std::future<TitlesRead> titles)
{
    m_titlesReadTable = table;
    m_titlesRead = std::move(titles);
}

void MainWindow::reportDbFailure(const QString &what, const QString &error)
{
    QString text = what;
    if (!error.isEmpty())
        text += QStringLiteral("\n\n") + error;
    m_services.prompter->message(this, text, QStringLiteral("Quirkvale"), MsgIcon::Critical,
                                 MsgButtons::Ok);
}

void MainWindow::runRecordSelection() { recordSelected(); }

void MainWindow::recordSelected()
{
    // A title another program removed or changed is found so when clicked;
    // the list read again has then run this for the title kept.
    if (catchUpWithCatalogue() != CatchUp::Unchanged)
        return;
    const QString title = selectedTitle();
    const QString table = app().currentTable;

    // Each step runs even when reading the record failed.
    if (!title.isEmpty()) {
        std::optional<QString> text;
        const DbResult read = m_services.catalogue->readRecordText(table, title, text);
        m_textEdit->setPlainText(read && text ? *text : QString());
        // What a move carries while the box still shows the record as read.
        m_shown.reset();
        if (read)
            m_shown = ShownRecord{table, title, text, recordText(m_textEdit)};
        else
            reportDbFailure(QStringLiteral("Не удалось прочитать запись «%1».").arg(titleInMessage(title)),
                            read.error);
    }

    // A selection without a title has no screenshot of its own.
    setScreenshotAvailable(!title.isEmpty() &&
                           fileExists(programPath(QStringLiteral("ScreenShots/")) +
                                      screenshotStem(title) + QLatin1Char('*')));

    app().selectedTitle = title;

    if (title == QStringLiteral("Windows 7"))
        m_countLabel->setText(QStringLiteral("Windows 7"));

    if (!title.isEmpty()) {
        m_printButton->setEnabled(true);
        m_editButton->setEnabled(true);
        m_deleteButton->setEnabled(true);
    }
}

bool MainWindow::listMousePress(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton || m_titles->count() == 0)
        return false;  // left clicks select as usual
    // The row under the pointer, whatever its horizontal place; below the
    // last row there is none.
    const int y = qMax(0, int(event->position().y()));
    const QModelIndex at = m_titleListView->indexAt(QPoint(1, y));
    selectRow(at.isValid() ? at.row() : -1);
    m_titleListView->setFocus(Qt::MouseFocusReason);
    if (selectedRow() >= 0)
        m_listMenu->popup(event->globalPosition().toPoint());
    return true;
}

bool MainWindow::listKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        if (m_screenshotButton->isEnabled())
            showScreenshots();
        return true;
    case Qt::Key_Delete:
        deleteSelected();
        return true;
    case Qt::Key_Menu:
        openListMenuAtSelection();
        return true;
    case Qt::Key_F10:
        if (event->modifiers() != Qt::ShiftModifier)
            return false;
        openListMenuAtSelection();
        return true;
    default:
        return false;
    }
}

QString MainWindow::textToMove(const QString &title) const
{
    const QString boxText = recordText(m_textEdit);
    if (m_shown && m_shown->table == app().currentTable && m_shown->title == title &&
        m_shown->boxText == boxText)
        return m_shown->stored.value_or(QString());
    return boxText;
}

QString MainWindow::selectedTitle() const { return m_titles->title(selectedRow()); }

int MainWindow::selectedRow() const
{
    const QModelIndexList rows = m_titleListView->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void MainWindow::selectRow(int row)
{
    if (row >= m_titles->count())
        row = -1;
    if (row == selectedRow())
        return;
    QItemSelectionModel *selection = m_titleListView->selectionModel();
    if (row < 0) {
        selection->clearSelection();  // runs the record selection with no title
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_titles->index(row);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_titleListView->scrollTo(index);
}

bool MainWindow::selectTitle(const QString &title)
{
    const int row = m_titles->findExact(title);
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

int MainWindow::addTitle(const QString &title) { return m_titles->insertTitle(title); }

void MainWindow::removeRow(int row)
{
    if (row < 0 || row >= m_titles->count())
        return;
    // Taking an entry out is no click: nothing is selected afterwards.
    m_quietSelection = true;
    m_titles->removeTitle(row);
    m_titleListView->selectionModel()->clearSelection();
    m_titleListView->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_quietSelection = false;
}

int MainWindow::titleCount() const { return m_titles->count(); }

QStringList MainWindow::titleList() const { return m_titles->titles(); }

void MainWindow::showCount(const QString &prefix)
{
    m_countLabel->setText(prefix + QString::number(m_titles->count()));
}

QString MainWindow::shownCategoryName() const { return m_categoryBox->currentText(); }

QString MainWindow::shownRecordText() const { return recordText(m_textEdit); }

void MainWindow::searchFor(const QString &text) { m_searchEdit->setText(text); }

void MainWindow::setScreenshotAvailable(bool available)
{
    m_screenshotButton->setEnabled(available);
    m_screenshotAction->setEnabled(available);
}

}  // namespace qv
