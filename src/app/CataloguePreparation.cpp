#include "app/CataloguePreparation.h"

#include "ui/main/TitleListCache.h"

namespace qv {

CataloguePreparation::CataloguePreparation(const QString &path, const QString &firstTable)
    : m_firstTable(firstTable), m_readyResult(m_ready.get_future())
{
    m_thread = std::thread([this, path, cache = TitleListCache::path()] {
        DbResult ready = checkRecordDatabase(path);
        if (ready)
            ready = upgradeRecordDatabase(path);
        m_ready.set_value(ready);
        if (m_firstTable.isEmpty())
            return;
        MainWindow::TitlesRead read;
        if (!ready) {  // a catalogue that is not ready is never read: the program ends
            read.listed = ready;
            m_titles.set_value(std::move(read));
            return;
        }
        // Without a version (none kept, or not readable now) there is no copy
        // to trust, and the titles are read as ever.
        QByteArray version;
        readTitleListVersion(m_firstTable, version, path);
        m_fromCache = TitleListCache::read(cache, m_firstTable, version, read.list);
        if (m_fromCache) {
            m_titles.set_value(std::move(read));
            return;
        }
        read.listed = read.list.load(m_firstTable, path);
        const bool listed = bool(read.listed);
        TitleList again;  // in the same order as the first
        m_titles.set_value(std::move(read));
        if (!listed || version.isEmpty())
            return;
        // The copy is made from a second read, once the window has its list:
        // making it from the first would hold the window up. The version,
        // read again, shows that both reads saw the same list.
        QByteArray versionAfter;
        if (again.load(m_firstTable, path) && readTitleListVersion(m_firstTable, versionAfter, path) &&
            versionAfter == version)
            TitleListCache::write(cache, TitleListCache::encode(m_firstTable, version, again));
    });
}

CataloguePreparation::~CataloguePreparation() { m_thread.join(); }

std::future<MainWindow::TitlesRead> CataloguePreparation::takeTitles()
{
    if (m_titlesTaken || m_firstTable.isEmpty())
        return {};
    m_titlesTaken = true;
    return m_titles.get_future();
}

DbResult CataloguePreparation::ready() { return m_readyResult.get(); }

}  // namespace qv
