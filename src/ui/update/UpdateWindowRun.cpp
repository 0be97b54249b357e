// The update window's side of the database update run: it starts the run,
// shows its progress, asks its questions and acts on its result.
#include "ui/update/UpdateWindow.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "update/LocalFolderDownloader.h"
#include "update/UpdateRun.h"
#include "update/UpdateServer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QUrl>
#include <QComboBox>
#include <QLabel>

namespace qv {

void UpdateWindow::runUpdate()
{
    if (isRunning())
        return;
    m_phase = Phase::Updating;
    // Nothing in the window is usable until the run asks the user whether
    // to fetch the new records.
    lockControls(true, true);
    const QStringList allTables =
        app().categoryTables.isEmpty() ? categoryTableNames() : app().categoryTables;
    const QStringList tables =
        allCategoriesCheck->isChecked() ? allTables : QStringList{app().currentTable};

    update::UpdateRun run(*m_services.catalogue, *m_services.batchDownloader, *this);
    m_run = &run;
    const QString server = serverBox->currentText();
    const update::RunResult result = run.run(server, tables);
    m_run = nullptr;
    endProgressStatus();
    showRunResult(result, server);
    m_phase = Phase::Idle;
}

void UpdateWindow::progress(const update::RunProgress &progress)
{
    using update::RunStep;
    const QString text = update::progressText(progress);
    switch (progress.step) {
    case RunStep::RemovingTemporaryFolder:
        m_statusBeforeRemoval = statusLabel->text();
        setStatus(text);
        yieldToEvents();
        return;
    case RunStep::TemporaryFolderRemoved:
        setStatus(m_statusBeforeRemoval);
        yieldToEvents();
        return;
    case RunStep::Starting:
        setStatus(text);
        // The update button alone is usable now: it stops the downloads.
        updateButton->setCaption(stopCaption());
        lockControls(true, false);
        return;
    case RunStep::Downloading:
        setProgressStatus(text);
        return;
    case RunStep::Adding:
        if (m_phase != Phase::Adding) {
            // A stop asked for now would be ignored, and nothing in the window
            // may delete the files that are being read: keep everything locked.
            m_phase = Phase::Adding;
            lockControls(true, true);
        }
        setProgressStatus(text);
        yieldToEvents();
        return;
    case RunStep::CheckingVersion:
    case RunStep::OutdatedProgram:
    case RunStep::FetchingLists:
    case RunStep::CheckingTitles:
    case RunStep::Downloaded:
        setStatus(text);
        return;
    }
}

bool UpdateWindow::confirm(const update::RunQuestion &question)
{
    return say(question.text, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

void UpdateWindow::requestStop()
{
    // Only the downloads look for a stop; adding always runs to its end.
    if (!m_run || !m_run->canStop())
        return;
    if (say(QStringLiteral("Вы действительно хотите остановить обновление базы?"),
            MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The downloads may have ended while the question was open.
    if (!m_run || !m_run->requestStop())
        return;
    lockControls(false, false);
    updateButton->setCaption(stoppingCaption());
}

void UpdateWindow::showRunResult(const update::RunResult &result, const QString &serverUrl)
{
    using End = update::RunResult::End;
    switch (result.end) {
    case End::Completed:
    case End::Incomplete:
        showRecordsAdded(result, serverUrl);
        return;
    case End::DeclinedNewerProgram:
        lockControls(false, false);
        setStatus(QStringLiteral("Обновление отменено"));
        return;
    case End::Declined:
        break;
    case End::ServerUnreachable:
        // The status line keeps its text.
        say(result.message, MsgIcon::Warning);
        break;
    case End::NothingNew:
        say(result.message, MsgIcon::Information);
        setStatus(QStringLiteral("Обновлений нет."));
        break;
    case End::ListFailed:
        say(result.message);
        setStatus(QStringLiteral("Ошибка обновления!"));
        break;
    case End::CheckFailed:
    case End::NotWritable:
    case End::AddFailed:
        say(result.message, MsgIcon::Critical);
        setStatus(QStringLiteral("Ошибка обновления!"));
        break;
    }
    lockControls(false, false);
    updateButton->setCaption(m_idleCaption);
}

void UpdateWindow::showRecordsAdded(const update::RunResult &result, const QString &serverUrl)
{
    MainWindow *main = mainWindow();
    if (main) {
        for (const update::AddedRecord &record : result.added) {
            if (record.table == app().currentTable)
                main->addTitle(record.title);
        }
    }

    if (result.end == update::RunResult::End::Completed) {
        say(result.message);
        if (main)
            main->showCount();
        lockControls(false, false);
        updateButton->setCaption(m_idleCaption);
        m_phase = Phase::Idle;
        reject();  // the close test, which also deletes the tmp folder
        // The window has closed; the news question comes after it.
        offerNews(serverUrl);
        return;
    }

    // Stopped, or some record files never arrived: what did arrive is in,
    // and the window stays open for another try.
    say(result.message, MsgIcon::Warning);
    if (main)
        main->showCount();
    setStatus(QStringLiteral("Обновление завершено не полностью"));
    lockControls(false, false);
    updateButton->setCaption(m_idleCaption);
}

void UpdateWindow::offerNews(const QString &serverUrl)
{
    // A folder without a news page has none to offer.
    const QString news = update::newsPageUrl(serverUrl);
    if (update::isFolderAddress(news) && !QFileInfo(QUrl(news).toLocalFile()).isFile())
        return;
    if (say(QStringLiteral("Читать что нового? (будет выполнен переход на сайт)"),
            MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes &&
        m_services.shell)
        shellOpen(*m_services.shell, news, 2, parentWidget());
}

}  // namespace qv
