// The program version check of the update window.
#include "ui/update/UpdateWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/update/VersionReportMail.h"
#include "update/LocalFolderDownloader.h"
#include "update/UpdateServer.h"

#include <QComboBox>

namespace qv {

void UpdateWindow::checkProgramVersion()
{
    if (isRunning())
        return;
    m_phase = Phase::CheckingVersion;
    m_closeAfterCheck = false;

    // While the version file comes the window is painted and the server box
    // and the check box stay usable; neither action may start again, and a
    // close ends the wait (see reject).
    const bool updateEnabled = updateButton->isEnabled();
    const bool checkEnabled = versionCheckButton->isEnabled();
    updateButton->setEnabled(false);
    versionCheckButton->setEnabled(false);
    const QString server = serverBox->currentText();
    const update::VersionAnswer answer = update::fetchServerVersion(
        update::downloaderFor(server, *m_services.batchDownloader), server,
        [this] { return m_closeAfterCheck; });
    updateButton->setEnabled(updateEnabled);
    versionCheckButton->setEnabled(checkEnabled);

    if (!m_closeAfterCheck)
        showVersionAnswer(answer);
    m_phase = Phase::Idle;
    if (m_closeAfterCheck)
        reject();
}

void UpdateWindow::showVersionAnswer(const update::VersionAnswer &answer)
{
    if (!answer.failure.isEmpty()) {
        say(answer.failure, MsgIcon::Warning);
        return;
    }
    const update::ServerVersion &version = answer.version;
    const int revision = update::runningRevision();
    if (revision < version.buildNumber) {
        const QString question = QStringLiteral("Доступна версия ") + version.text() +
                                 QStringLiteral("! Перейти на страницу загрузки?");
        if (say(question, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes &&
            m_services.shell)
            shellOpen(*m_services.shell, update::downloadPageUrl(), 2, this);
    } else if (revision == version.buildNumber) {
        say(QStringLiteral("Вы используете последнюю версию программы!"), MsgIcon::Information);
    } else {
        const QString question =
            QStringLiteral("Версия, указанная на сайте, старее установленной у Вас.\r\n"
                           "Пожалуйста, напомните нам об обновлении версии на сайте. Спасибо.\r\n\r\n"
                           "Написать разработчикам об этой досадной ошибке?");
        if (say(question, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes &&
            m_services.shell)
            shellOpen(*m_services.shell,
                      versionReportMail(version.text(), update::runningVersion()), 2, this);
    }
}

}  // namespace qv
