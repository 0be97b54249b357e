#pragma once

#include "core/catalogue/DbResult.h"
#include "core/titles/TitleList.h"

#include <future>
#include <thread>

namespace qv {

class Catalogue;

// The catalogue made ready on a thread of its own while the program builds
// its windows: checked to be ours, brought to the current schema, then the
// titles of the table the main window shows first read from its sort key
// index. The start then waits for whichever ends last rather than for both
// in turn: with a core to spare that hides the check and upgrade at every
// start and part of the reading at many titles. The thread's last work is
// handing over the titles; the start joins it before its event loop runs.
class CataloguePreparation {
public:
    // Starts at once on the existing file of catalogue, which must outlive
    // this.
    CataloguePreparation(Catalogue &catalogue, const QString &firstTable);
    ~CataloguePreparation();  // joins the thread
    CataloguePreparation(const CataloguePreparation &) = delete;
    CataloguePreparation &operator=(const CataloguePreparation &) = delete;

    // Whether the file is ours and ready; waits for the check and upgrade.
    DbResult ready();
    // The first table's titles, for the main window to take; nothing after
    // the first call.
    std::future<TitlesRead> takeTitles();
    QString firstTable() const { return m_firstTable; }

private:
    void prepare(Catalogue &catalogue);

    const QString m_firstTable;
    std::promise<DbResult> m_ready;
    std::shared_future<DbResult> m_readyResult;
    std::promise<TitlesRead> m_titles;
    bool m_titlesTaken = false;
    std::thread m_thread;
};

}  // namespace qv
