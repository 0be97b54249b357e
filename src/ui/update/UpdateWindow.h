#pragma once

#include "core/Downloader.h"
#include "core/Services.h"
#include "update/UpdateFiles.h"
#include "update/UpdateServer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace qv {

class AnimatedButton;
class MainWindow;

// The update window: the database update run and the program version check.
// Controls are public members; their objectNames are the original layout's
// names, which the language table looks up.
class UpdateWindow final : public QDialog {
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

    // Window state of the current action.
    QString serverUrl;
    QStringList runTables;
    int newTitleCount = 0;

    // Enables versionCheckButton, serverBox and allCategoriesCheck exactly
    // when lockOthers is false, updateButton exactly when lockUpdate is false.
    void lockControls(bool lockOthers, bool lockUpdate);
    // Deletes a folder tree (the run's tmp folder when folder is empty),
    // showing its work on the status line; see update::removeFolderTree.
    int removeTempFolder(const QString &folder = QString());

    // What the buttons do.
    void runUpdate();
    void requestStop();
    void checkProgramVersion();

    // True from the start of a run until it has completely ended.
    bool isRunning() const { return m_phase != Phase::Idle; }

    static QString stopCaption() { return QStringLiteral("Остановить"); }
    static QString stoppingCaption() { return QStringLiteral("Останавливаю..."); }

protected:
    void reject() override;

private:
    enum class Phase { Idle, Checking, Downloading, Adding };

    void buildControls();
    void applyUpdateLook();
    void startOrStopUpdate();
    bool mayClose() const;
    void setStatus(const QString &text);
    // The status of a loop over many files: the text follows every file, the
    // line on screen is repainted at most every ProgressPaintMs.
    void setProgressStatus(const QString &text);
    void endProgressStatus();
    void yieldToEvents();
    MsgResult say(const QString &text, MsgIcon icon = MsgIcon::None,
                  MsgButtons buttons = MsgButtons::Ok);
    // Downloads and reads ProgVer.ini: empty, or the message that tells why
    // it could not be had (and no file is left). In a run it comes through
    // the batch downloader; the version check waits for it, as it always has.
    QString fetchServerVersion(update::ServerVersion &out, bool inRun);
    // Many files at once through the batch downloader, with the number of
    // connections the options give.
    void fetchBatch(const QList<DownloadJob> &jobs, const BatchDownloader::Finished &finished,
                    const BatchDownloader::StopRequested &stopRequested);
    update::NewTitleCheck checkNewTitles(const QString &table);
    void downloadNewRecords();
    bool adding();  // true when everything was added and the window closed
    void offerNews();

    // A record the run fetches and adds, in the order of the new-title lists.
    struct PendingRecord {
        enum class State { Waiting, Received, NotReceived, BadName };
        QString table;
        QString line;   // as listed: the record file's name on the server
        QString title;  // the title it stands for
        State state = State::Waiting;
        DownloadFailure failure = DownloadFailure::None;  // why it was not received
    };
    // A record that adding() left out, and why.
    struct NotAdded {
        enum class Reason {
            NotReceived,
            TooLarge,
            DiskFull,
            NotWritten,
            Stopped,
            TitleTooLong,
            BadName
        };
        QString title;
        Reason reason;
    };
    void collectPendingRecords();
    static std::optional<NotAdded::Reason> whyNotAdded(const PendingRecord &record,
                                                       const std::optional<QString> &text);
    static QString notAddedReport(qsizetype addedCount, const QList<NotAdded> &notAdded);

    Services &m_services;
    QList<PendingRecord> m_pending;
    Phase m_phase = Phase::Idle;
    bool m_stopRequested = false;
    bool m_closing = false;
    QString m_idleCaption;
    QElapsedTimer m_statusPainted;
    static constexpr qint64 ProgressPaintMs = 40;
};

}  // namespace qv
