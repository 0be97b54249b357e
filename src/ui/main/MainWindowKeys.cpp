// The window's keys: every command of its buttons and of the list's menu on
// a key, the menu itself from the keyboard, and the help window listing them.
#include "ui/main/KeyHelpWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TitleListModel.h"

#include "ui/controls/AnimatedButton.h"
#include "ui/controls/WindowKeys.h"

#include <QAction>
#include <QListView>
#include <QMenu>

namespace qv {

namespace {
// The keys the list's menu shows beside its entries. Inside the open menu
// they are not keys at all: the window's own keys run the commands.
void showKeyInMenu(QAction *entry, const QKeySequence &key)
{
    entry->setShortcut(key);
    entry->setShortcutContext(Qt::WidgetShortcut);
}
}  // namespace

void MainWindow::createKeys()
{
    // A button's key does what its click does in that state: nothing while
    // the button is grey, "Редактировать" with nothing selected greys it.
    bindWindowKeys(m_addButton, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    bindWindowKeys(m_editButton, {QKeySequence(Qt::Key_F2)});
    bindWindowKeys(m_printButton, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    bindWindowKeys(m_screenshotButton, {QKeySequence(Qt::Key_F3)});
    bindWindowKeys(m_optionsButton, {QKeySequence(Qt::CTRL | Qt::Key_Comma)});
    bindWindowKeys(m_updateButton, {QKeySequence(Qt::Key_F5)});
    bindWindowKeys(m_aboutButton, {QKeySequence(Qt::SHIFT | Qt::Key_F1)});
    // The two layout buttons share a key: it presses the one on the screen.
    const QList<QKeySequence> layoutKey{QKeySequence(Qt::CTRL | Qt::Key_L)};
    m_compactButton->setKeyHint(layoutKey);
    m_fullLayoutButton->setKeyHint(layoutKey);
    addWindowKeys(this, layoutKey,
                  [this] { (m_compact ? m_fullLayoutButton : m_compactButton)->click(); });
    addWindowKeys(this, {QKeySequence(Qt::Key_F1)}, [this] { showKeyHelp(); });

    // The saves have no button: their menu entries are the window's keys, as
    // "Найти в текстах..." is.
    for (const auto &[entry, key] :
         {std::pair{m_saveRecordAction, QKeySequence(Qt::CTRL | Qt::Key_S)},
          std::pair{m_saveListAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}}) {
        entry->setShortcut(key);
        entry->setShortcutContext(Qt::WindowShortcut);
        addAction(entry);
    }
    showKeyInMenu(m_screenshotAction, QKeySequence(Qt::Key_F3));
    showKeyInMenu(m_editAction, QKeySequence(Qt::Key_F2));
    showKeyInMenu(m_deleteAction, QKeySequence(Qt::Key_Delete));
    showKeyInMenu(m_printAction, QKeySequence(Qt::CTRL | Qt::Key_P));
}

void MainWindow::openListMenuAtSelection()
{
    const int row = selectedRow();
    if (row < 0 || m_listMenu->isVisible())
        return;
    const QModelIndex index = m_titles->index(row);
    m_titleListView->scrollTo(index);
    const QRect entry = m_titleListView->visualRect(index);
    m_listMenu->popup(m_titleListView->viewport()->mapToGlobal(entry.bottomLeft()));
    // From the keyboard the first entry is chosen at once, so a screen
    // reader has something to say and Enter something to do.
    for (QAction *action : m_listMenu->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            m_listMenu->setActiveAction(action);
            break;
        }
    }
}

QList<MainWindow::KeyHelpLine> MainWindow::keyHelp() const
{
    const auto line = [](const QList<QKeySequence> &keys, const char16_t *what) {
        return KeyHelpLine{keyNames(keys), QString::fromUtf16(what)};
    };
    return {
        line(m_addButton->keyHint(), u"добавить запись"),
        line(m_editButton->keyHint(), u"редактировать выбранную запись"),
        line({QKeySequence(Qt::Key_Delete)}, u"удалить выбранную запись (в списке)"),
        line({m_saveRecordAction->shortcut()}, u"сохранить запись в файл"),
        line({m_saveListAction->shortcut()}, u"сохранить список записей в файл"),
        line(m_printButton->keyHint(), u"напечатать запись"),
        line(m_screenshotButton->keyHint(), u"посмотреть скриншоты записи"),
        KeyHelpLine{QStringLiteral("Пробел"), QStringLiteral("то же в списке")},
        line({m_findInTextsAction->shortcut()}, u"найти в текстах записей"),
        line(m_compactButton->keyHint(), u"компактный или полный вид"),
        line(m_optionsButton->keyHint(), u"настройка программы"),
        line(m_updateButton->keyHint(), u"обновить базу"),
        line(m_aboutButton->keyHint(), u"о программе"),
        line({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)},
             u"меню выбранной записи (в списке)"),
        line({QKeySequence(Qt::Key_F1)}, u"эта справка"),
        line({QKeySequence(Qt::Key_Escape)}, u"выход из программы"),
    };
}

void MainWindow::showKeyHelp()
{
    KeyHelpWindow help(m_services, keyHelp(), this);
    help.exec();
}

}  // namespace qv
