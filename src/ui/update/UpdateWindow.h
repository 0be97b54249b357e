#pragma once

#include "core/Services.h"
#include "update/UpdateRunReport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QLabel;

namespace qv {

class AnimatedButton;

namespace update {
class UpdateRun;
struct VersionAnswer;
}  // namespace update

// The update window: it drives the database update run (update::UpdateRun)
// and the program version check, and shows what they report.
// Controls are public members; their objectNames are the original layout's
// names, which the language table looks up.
class UpdateWindow final : public QDialog, private update::RunObserver {
    Q_OBJECT

public:
    explicit UpdateWindow(Services &services, QWidget *parent = nullptr);
    ~UpdateWindow() override;

    QLabel *statusLabel = nullptr;
    QLabel *serverLabel = nullptr;
    QComboBox *serverBox = nullptr;
    QLabel *picture = nullptr;
    QCheckBox *allCategoriesCheck = nullptr;
    AnimatedButton *updateButton = nullptr;
    AnimatedButton *versionCheckButton = nullptr;

    // What the buttons do.
    void runUpdate();
    void requestStop();
    void checkProgramVersion();

    // True from the start of a run or a version check until it has
    // completely ended.
    bool isRunning() const { return m_phase != Phase::Idle; }

    // The server box's last entry, which asks for an address of the user's.
    static QString otherServerText() { return QStringLiteral("Другой сервер..."); }
    static QString stopCaption() { return QStringLiteral("Остановить"); }
    static QString stoppingCaption() { return QStringLiteral("Останавливаю..."); }

protected:
    void reject() override;

private:
    enum class Phase { Idle, Updating, Adding, CheckingVersion };

    void buildControls();
    void applyUpdateLook();
    // The built-in servers, the user's own, then otherServerText; the
    // preselected one shown.
    void fillServerBox();
    bool isOtherServerEntry(int index) const;
    void serverChosen(int index);
    void askForServer();
    void startOrStopUpdate();
    // Enables versionCheckButton, serverBox and allCategoriesCheck exactly
    // when lockOthers is false, updateButton exactly when lockUpdate is false.
    void lockControls(bool lockOthers, bool lockUpdate);
    bool mayClose() const;
    void setStatus(const QString &text);
    // The status of a loop over many files: the line takes a new text at most
    // every ProgressTextMs, the latest one; endProgressStatus shows the one
    // still waiting.
    void setProgressStatus(const QString &text);
    void showWaitingStatus();
    void endProgressStatus();
    void yieldToEvents();
    MsgResult say(const QString &text, MsgIcon icon = MsgIcon::None,
                  MsgButtons buttons = MsgButtons::Ok);

    // The run's reports.
    void progress(const update::RunProgress &progress) override;
    bool confirm(const update::RunQuestion &question) override;
    void showRunResult(const update::RunResult &result, const QString &serverUrl);
    void showRecordsAdded(const update::RunResult &result, const QString &serverUrl);
    void offerNews(const QString &serverUrl);

    void showVersionAnswer(const update::VersionAnswer &answer);

    Services &m_services;
    Phase m_phase = Phase::Idle;
    update::UpdateRun *m_run = nullptr;  // the run under way, if any
    bool m_closeAfterCheck = false;
    bool m_closing = false;
    QString m_idleCaption;
    int m_serverIndex = -1;  // the server box's last entry that was a server
    bool m_askingForServer = false;
    QString m_statusBeforeRemoval;
    QElapsedTimer m_statusShown;
    QTimer *m_statusTimer = nullptr;
    QString m_waitingStatus;
    bool m_statusWaiting = false;
    static constexpr int ProgressTextMs = 40;
};

}  // namespace qv
