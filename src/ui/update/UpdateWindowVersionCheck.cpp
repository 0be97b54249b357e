// The program version check of the update window.
#include "ui/update/UpdateWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/update/VersionReportMail.h"

#include <QComboBox>

namespace qv {

void UpdateWindow::checkProgramVersion()
{
    if (isRunning())
        return;
    serverUrl = serverBox->currentText();

    update::ServerVersion version;
    if (const QString failure = fetchServerVersion(version, false); !failure.isEmpty()) {
        say(failure, MsgIcon::Warning);
        return;
    }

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
