// The update window's server box: the built-in servers, the user's own, and
// "Другой сервер...", which asks for an address and keeps it.
#include "ui/update/UpdateWindow.h"

#include "update/ServerChoice.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace qv {

void UpdateWindow::fillServerBox()
{
    {
        const QSignalBlocker quiet(serverBox);
        serverBox->clear();
        serverBox->addItems(update::serverList() + update::userServers());
        // Told by its mark, not its place: tests and later code may add servers after it.
        serverBox->addItem(otherServerText(), true);
        const int preselected = serverBox->findText(update::preselectedServer(*m_services.catalogue));
        serverBox->setCurrentIndex(preselected >= 0 ? preselected : 1);
    }
    m_serverIndex = serverBox->currentIndex();
    connect(serverBox, &QComboBox::currentIndexChanged, this, &UpdateWindow::serverChosen,
            Qt::UniqueConnection);
}

bool UpdateWindow::isOtherServerEntry(int index) const
{
    return serverBox->itemData(index).toBool();
}

void UpdateWindow::serverChosen(int index)
{
    if (m_askingForServer || index < 0)
        return;
    if (!isOtherServerEntry(index)) {
        m_serverIndex = index;
        return;
    }
    // The entry that asks is never left shown: an action would take it for
    // a server.
    m_askingForServer = true;
    askForServer();
    m_askingForServer = false;
}

void UpdateWindow::askForServer()
{
    const auto back = [this] { serverBox->setCurrentIndex(m_serverIndex); };
    if (!m_services.prompter)
        return back();
    const QString typed = m_services.prompter->input(
        this,
        QStringLiteral("Адрес сервера обновлений (http://, https:// или file:// для папки):"),
        QStringLiteral("Quirkvale"), QStringLiteral("http://"));
    if (typed.trimmed().isEmpty())
        return back();
    const update::CheckedAddress checked = update::checkServerAddress(typed);
    if (!checked.error.isEmpty()) {
        m_services.prompter->message(this, checked.error, QStringLiteral("Ошибка"), MsgIcon::Warning,
                                     MsgButtons::Ok);
        return back();
    }
    int index = serverBox->findText(checked.address);
    if (index < 0 || isOtherServerEntry(index)) {
        index = serverBox->findData(true);
        serverBox->insertItem(index, checked.address);
        update::addUserServer(checked.address);
    }
    m_serverIndex = index;
    serverBox->setCurrentIndex(index);
}

}  // namespace qv
