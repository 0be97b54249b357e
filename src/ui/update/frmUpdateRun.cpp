// The database update run of the update window.
#include "ui/update/frmUpdate.h"

#include "core/AppState.h"
#include "core/Base64.h"
#include "core/Categories.h"
#include "core/Downloader.h"
#include "core/RecordDatabase.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/VistaButton.h"
#include "ui/main/frmMain.h"
#include "update/UpdateFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>

#include <functional>

namespace qv {

namespace {

// Sets the phase for the length of a run and always returns to idle.
class PhaseScope {
public:
    template <typename Phase>
    PhaseScope(Phase &phase, Phase running, Phase idle) : m_reset([&phase, idle] { phase = idle; })
    {
        phase = running;
    }
    ~PhaseScope() { m_reset(); }
    Q_DISABLE_COPY_MOVE(PhaseScope)

private:
    std::function<void()> m_reset;
};

bool download(Services &services, const QString &url, const QString &path)
{
    return services.downloader && services.downloader->DownloadFile(url, path).ok;
}

}  // namespace

bool frmUpdate::fetchServerVersion(update::ServerVersion &out)
{
    const QString path = update::versionFileUrl(ServerUrl);
    const QString local = update::versionFilePath();
    if (!download(m_services, path, local))
        return false;
    out = update::readVersionFile(local);
    return out.valid;
}

void frmUpdate::runUpdate()
{
    PhaseScope scope(m_phase, Phase::Checking, Phase::Idle);
    m_stopRequested = false;

    ServerUrl = cmbServer->currentText();
    RemoveTEMP();
    LockControls(true, true);
    setStatus(QStringLiteral("Сверяем версию программы и обновлений"));

    update::ServerVersion version;
    if (!fetchServerVersion(version)) {
        say(QStringLiteral("Ошибка подключения к серверу!"), MsgIcon::Warning);
        LockControls(false, false);
        return;
    }
    if (update::runningRevision() < version.buildNumber) {
        setStatus(QStringLiteral("Устаревшая версия программы"));
        const QString question =
            QStringLiteral("Доступна новая версия ") + version.text() +
            QStringLiteral(", и Ваша текущая версия программы ниже указанной на сайте.\r\n"
                           "Возможны проблемы с обновлением. Продолжить?");
        if (say(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
            RemoveTEMP();
            LockControls(false, false);
            setStatus(QStringLiteral("Обновление отменено"));
            return;
        }
    }

    const QStringList allTables =
        app().CategoryTables.isEmpty() ? categoryTableNames() : app().CategoryTables;
    RunTables = chkUpdAll->isChecked() ? allTables : QStringList{app().CurrentTable};
    NewTitleCount = 0;
    if (!update::PathExists(update::tmpDir()))
        QDir().mkpath(update::tmpDir());
    setStatus(QStringLiteral("Загружаем список..."));

    auto failRun = [this] {
        say(QStringLiteral("Произошла ошибка!"));
        setStatus(QStringLiteral("Ошибка обновления!"));
        LockControls(false, false);
    };
    for (const QString &table : std::as_const(RunTables)) {
        yieldToEvents();
        QDir().mkpath(update::baseDir(table));
        if (!download(m_services, update::listUrl(ServerUrl, table), update::listPath(table))) {
            failRun();
            return;
        }
    }

    setStatus(QStringLiteral("Проверяем наличие обновлений"));
    for (const QString &table : std::as_const(RunTables)) {
        if (CheckNewItems(table) < 0) {
            failRun();
            return;
        }
    }

    if (NewTitleCount < 1) {
        say(QStringLiteral("У вас самая свежая база данных!"), MsgIcon::Information);
        setStatus(QStringLiteral("Обновлений нет."));
        LockControls(false, false);
        return;
    }

    const QString question = QStringLiteral("Новых записей ") + QString::number(NewTitleCount) +
                             QStringLiteral(", обновить?");
    if (say(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
        RemoveTEMP();
        LockControls(false, false);
        return;
    }

    setStatus(QStringLiteral("Начинаю обновление..."));
    cmdUpdBase->setCaption(stopCaption());
    LockControls(true, false);
    m_phase = Phase::Downloading;
    updbase();
    m_phase = Phase::Adding;
    if (adding()) {
        // The window has closed; the news question comes after it.
        Whatsnew();
    }
}

int frmUpdate::CheckNewItems(const QString &table)
{
    const int found = update::CheckNewItems(table);
    if (found > 0)
        NewTitleCount += found;
    return found;
}

void frmUpdate::requestStop()
{
    // Only the download step looks for a stop; adding always runs to its end.
    if (m_phase != Phase::Downloading || m_stopRequested)
        return;
    if (say(QStringLiteral("Вы действительно хотите остановить обновление базы?"),
            MsgIcon::Information, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    m_stopRequested = true;
    LockControls(false, false);
    cmdUpdBase->setCaption(stoppingCaption());
}

void frmUpdate::updbase()
{
    const auto showLatest = qScopeGuard([this] { endProgressStatus(); });
    int k = 0;
    const QString total = QString::number(NewTitleCount);
    for (const QString &table : std::as_const(RunTables)) {
        const QString base = update::baseDir(table);
        for (const QString &line : update::newTitleLines(table)) {
            ++k;
            setProgressStatus(QStringLiteral("Загружаю ") + DecodeStoredText(line) +
                              QStringLiteral(" (") + QString::number(k) + QStringLiteral(" из ") +
                              total + QLatin1Char(')'));
            // A line that is not a plain file name is never written to disk;
            // its record counts as not downloaded.
            const QString local = update::recordPathIn(base, line);
            if (!local.isEmpty())
                download(m_services, update::recordUrl(ServerUrl, table, line), local);
            yieldToEvents();
            if (m_stopRequested)
                return;
        }
    }
    setStatus(QStringLiteral("Загрузка завершена."));
}

bool frmUpdate::adding()
{
    // A stop asked for now would be ignored, and nothing in the window may
    // delete the files that are being read: keep everything locked.
    LockControls(true, true);

    struct Added {
        QString table;
        QString title;
    };
    QList<Added> added;
    int notAdded = 0;

    // One transaction: a run cut short here leaves the database as it was.
    RecordBatch batch;
    DbResult result = batch.open();
    for (const QString &table : std::as_const(RunTables)) {
        if (!result)
            break;
        const QString base = update::baseDir(table);
        for (const QString &line : update::newTitleLines(table)) {
            const QString title = DecodeStoredText(line);
            const std::optional<QString> text =
                update::readRecordFile(update::recordPathIn(base, line));
            setProgressStatus(QStringLiteral("Добавляем ") + title);
            yieldToEvents();
            if (!text || title.size() > MaxTitleLength) {
                ++notAdded;
                continue;
            }
            result = batch.insert(table, title, *text);
            if (!result)
                break;
            added.append({table, title});
        }
    }
    endProgressStatus();
    if (result)
        result = batch.commit();

    frmMain *main = mainWindow();
    if (!result) {
        batch.rollback();
        say(QStringLiteral("Не удалось добавить записи в базу данных: ") + result.error,
            MsgIcon::Critical);
        setStatus(QStringLiteral("Ошибка обновления!"));
        LockControls(false, false);
        cmdUpdBase->setCaption(m_idleCaption);
        return false;
    }

    if (main) {
        for (const Added &record : std::as_const(added)) {
            if (record.table == app().CurrentTable)
                main->addTitle(record.title);
        }
    }

    if (notAdded == 0) {
        say(QStringLiteral("Записи успешно добавлены!"));
        if (main)
            main->showCount();
        LockControls(false, false);
        cmdUpdBase->setCaption(m_idleCaption);
        m_phase = Phase::Idle;
        reject();  // the close test, which also deletes the tmp folder
        return true;
    }

    // Stopped, or some record files never arrived: what did arrive is in,
    // and the window stays open for another try.
    say(QStringLiteral("Добавлено записей: ") + QString::number(added.size()) +
            QStringLiteral(". Не добавлено записей: ") + QString::number(notAdded) +
            QStringLiteral(" (загрузка остановлена или файлы не получены с сервера)."),
        MsgIcon::Warning);
    if (main)
        main->showCount();
    setStatus(QStringLiteral("Обновление завершено не полностью"));
    LockControls(false, false);
    cmdUpdBase->setCaption(m_idleCaption);
    return false;
}

void frmUpdate::Whatsnew()
{
    if (say(QStringLiteral("Читать что нового? (будет выполнен переход на сайт)"),
            MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes &&
        m_services.shell)
        ShellOpen(*m_services.shell, update::newsPageUrl(), 2, parentWidget());
}

}  // namespace qv
