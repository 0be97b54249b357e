#pragma once

// What an update run tells whoever drives it (the update window, the command
// line): where it is, what it asks, and how it ended.

#include <QList>
#include <QString>

namespace qv::update {

// The steps of a run, in the order they come.
enum class RunStep {
    RemovingTemporaryFolder,  // the tmp folder of an earlier run goes
    TemporaryFolderRemoved,   // ... and went; the status line is given back
    CheckingVersion,
    OutdatedProgram,  // the server announces a newer build
    FetchingLists,
    CheckingTitles,
    Starting,     // the user said yes; record files come next
    Downloading,  // one record file ended (received, failed or never asked for)
    Downloaded,   // every record file ended; not reported after a stop
    Adding,       // one record is about to be added
};

struct RunProgress {
    RunStep step = RunStep::CheckingVersion;
    QString title;        // Downloading, Adding: the record's title
    qsizetype done = 0;   // Downloading, Adding: this one included
    qsizetype total = 0;  // Downloading: all new titles of the run; Adding: all received
};

// The status line for a step; empty for TemporaryFolderRemoved, which has
// none of its own.
QString progressText(const RunProgress &progress);

// A yes/no question of the run. The window asks the user; the command line
// answers it itself, by kind.
struct RunQuestion {
    enum class Kind {
        NewerProgram,  // go on although the server announces a newer build?
        UpdateNow,     // fetch and add the new records found?
    };
    Kind kind;
    QString text;
};

struct AddedRecord {
    QString table;
    QString title;
};

// A new record the run left out, and why.
struct NotAddedRecord {
    enum class Reason {
        NotReceived,
        TooLarge,    // over the record file's size limit
        DiskFull,    // received, but the disk had no room for it
        NotWritten,  // received, but the data folder could not be written
        Stopped,
        TitleTooLong,
        BadName
    };
    QString title;
    Reason reason;
};

// How a run ended. message is what the user is told: the failure, the report
// of what was not added, or the plain outcome; empty where nothing is said.
struct RunResult {
    enum class End {
        Completed,            // every new record was added
        Incomplete,           // some were left out (stopped, not received, ...)
        NothingNew,           // the catalogue lacks nothing the server lists
        DeclinedNewerProgram, // no to going on with an outdated program
        Declined,             // no to fetching the new records
        ServerUnreachable,    // the version file could not be had
        ListFailed,           // a title list could not be had or read
        CheckFailed,          // the catalogue could not be asked
        NotWritable,          // the data folder or the catalogue cannot be written
        AddFailed,            // the catalogue refused the records; none added
    };
    End end = End::ListFailed;
    QString message;
    int newTitleCount = 0;
    QList<AddedRecord> added;  // in the order they were added
    QList<NotAddedRecord> notAdded;

    bool failed() const
    {
        return end == End::ServerUnreachable || end == End::ListFailed ||
               end == End::CheckFailed || end == End::NotWritable || end == End::AddFailed;
    }
};

// "Добавлено записей: 2. Не добавлено записей: 3." and a line per reason,
// naming up to ten titles in all so that a message box stays on the screen.
QString notAddedReport(qsizetype addedCount, const QList<NotAddedRecord> &notAdded);

// Told of a run's progress and asked its questions, on the run's thread.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void progress(const RunProgress &progress) = 0;
    virtual bool confirm(const RunQuestion &question) = 0;
};

}  // namespace qv::update
