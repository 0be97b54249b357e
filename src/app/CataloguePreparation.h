#pragma once

#include "core/RecordDatabase.h"
#include "ui/main/MainWindow.h"

#include <future>
#include <thread>

namespace qv {

// The catalogue made ready on a thread of its own while the program builds
// its windows: checked to be ours, brought to the current schema, then the
// titles of the table the main window shows first read. Reading 100,000
// titles takes longer than building every window, so the start waits for
// whichever ends last rather than for both in turn. When the catalogue has
// not changed since the last such start, the titles are that start's copy.
class CataloguePreparation {
public:
    // Starts at once on the existing catalogue file at path; reads no
    // titles when firstTable is empty.
    CataloguePreparation(const QString &path, const QString &firstTable);
    ~CataloguePreparation();  // waits for the thread
    Q_DISABLE_COPY_MOVE(CataloguePreparation)

    // Whether the file is ours and ready; waits for the check and upgrade.
    DbResult ready();
    // The first table's titles, for the main window to take; nothing after
    // the first call, nor without a first table.
    std::future<MainWindow::TitlesRead> takeTitles();
    QString firstTable() const { return m_firstTable; }
    // Whether the titles came from the copy the last start kept (see
    // TitleListCache); known once they are taken.
    bool titlesFromCache() const { return m_fromCache; }

private:
    QString m_firstTable;
    std::promise<DbResult> m_ready;
    std::shared_future<DbResult> m_readyResult;
    std::promise<MainWindow::TitlesRead> m_titles;
    bool m_titlesTaken = false;
    bool m_fromCache = false;  // set before the titles are handed over
    std::thread m_thread;
};

}  // namespace qv
