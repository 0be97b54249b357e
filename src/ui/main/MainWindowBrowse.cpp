// Browsing: the category box, filling the list, the record view, the list's
// context menu and keys, and the list as the other windows use it.
#include "ui/main/RecordText.h"
#include "ui/main/SafeFileName.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/MainWindow.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/catalogue/Catalogue.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowRegistry.h"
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
    const int index = categoryBox->findText(displayName, Qt::MatchExactly);
    if (index < 0)
        return false;
    if (index == categoryBox->currentIndex())
        categoryChosen();  // chosen again: the list is filled anew
    else
        categoryBox->setCurrentIndex(index);  // runs the category selection
    return true;
}

void MainWindow::categoryChosen()
{
    const Category *category = categoryByDisplay(categoryBox->currentText());
    if (!category)
        return;
    app().currentTable = category->table;
    showAllMoveEntries();
    // A record is never moved into the category it is in.
    if (QAction *own = moveEntry(category->table))
        own->setVisible(false);
    goToSiteAction->setVisible(category->table == QStringLiteral("WebSites"));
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
    editButton->setEnabled(false);
    screenshotButton->setEnabled(false);
    printButton->setEnabled(false);
    deleteButton->setEnabled(false);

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

    textEdit->setPlainText(welcomeText());
    searchEdit->clear();  // a change when it held text: the first title is selected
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
    const QString title = selectedTitle();
    const QString table = app().currentTable;

    // Each step runs even when reading the record failed.
    if (!title.isEmpty()) {
        std::optional<QString> text;
        const DbResult read = m_services.catalogue->readRecordText(table, title, text);
        textEdit->setPlainText(read && text ? *text : QString());
        // What a move carries while the box still shows the record as read.
        m_shown.reset();
        if (read)
            m_shown = ShownRecord{table, title, text, recordText(textEdit)};
        else
            reportDbFailure(QStringLiteral("Не удалось прочитать запись «%1».").arg(title),
                            read.error);
    }

    // A selection without a title has no screenshot of its own.
    const bool hasScreenshot =
        !title.isEmpty() &&
        fileExists(programPath(QStringLiteral("ScreenShots/")) + screenshotStem(title) +
                   QLatin1Char('*'));
    screenshotButton->setEnabled(hasScreenshot);
    screenshotAction->setEnabled(hasScreenshot);

    app().selectedTitle = title;

    if (title == QStringLiteral("Windows 7"))
        countLabel->setText(QStringLiteral("Windows 7"));

    if (!title.isEmpty()) {
        printButton->setEnabled(true);
        editButton->setEnabled(true);
        deleteButton->setEnabled(true);
    }
}

bool MainWindow::listMousePress(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton || m_titles->count() == 0)
        return false;  // left clicks select as usual
    // The row under the pointer, whatever its horizontal place; below the
    // last row there is none.
    const int y = qMax(0, int(event->position().y()));
    const QModelIndex at = titleListView->indexAt(QPoint(1, y));
    selectRow(at.isValid() ? at.row() : -1);
    titleListView->setFocus(Qt::MouseFocusReason);
    if (selectedRow() >= 0)
        listMenu->popup(event->globalPosition().toPoint());
    return true;
}

bool MainWindow::listKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        if (screenshotButton->isEnabled())
            openWindow(QStringLiteral("ShowScreenshots"), this);
        return true;
    case Qt::Key_Delete:
        deleteSelected();
        return true;
    default:
        return false;
    }
}

QString MainWindow::textToMove(const QString &title) const
{
    const QString boxText = recordText(textEdit);
    if (m_shown && m_shown->table == app().currentTable && m_shown->title == title &&
        m_shown->boxText == boxText)
        return m_shown->stored.value_or(QString());
    return boxText;
}

void MainWindow::editRecord()
{
    // The edit dialog takes the selected title and textEdit as they are now.
    openWindow(QStringLiteral("frmEditItem"), this);
}

void MainWindow::goToSite()
{
    shellOpen(*m_services.shell, QStringLiteral("http://") + selectedTitle(), 2, this);
}

QString MainWindow::selectedTitle() const { return m_titles->title(selectedRow()); }

int MainWindow::selectedRow() const
{
    const QModelIndexList rows = titleListView->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void MainWindow::selectRow(int row)
{
    if (row >= m_titles->count())
        row = -1;
    if (row == selectedRow())
        return;
    QItemSelectionModel *selection = titleListView->selectionModel();
    if (row < 0) {
        selection->clearSelection();  // runs the record selection with no title
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_titles->index(row);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    titleListView->scrollTo(index);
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
    titleListView->selectionModel()->clearSelection();
    titleListView->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_quietSelection = false;
}

int MainWindow::titleCount() const { return m_titles->count(); }

QStringList MainWindow::titleList() const { return m_titles->titles(); }

void MainWindow::showCount(const QString &prefix)
{
    countLabel->setText(prefix + QString::number(m_titles->count()));
}

}  // namespace qv
