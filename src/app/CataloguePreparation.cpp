#include "app/CataloguePreparation.h"

namespace qv {

CataloguePreparation::CataloguePreparation(const QString &path, const QString &firstTable)
    : m_firstTable(firstTable), m_readyResult(m_ready.get_future())
{
    m_thread = std::thread([this, path] {
        DbResult ready = checkRecordDatabase(path);
        if (ready)
            ready = upgradeRecordDatabase(path);
        m_ready.set_value(ready);
        if (m_firstTable.isEmpty())
            return;
        MainWindow::TitlesRead read;
        // A catalogue that is not ready is never read: the program ends.
        read.listed = ready ? read.list.load(m_firstTable) : ready;
        m_titles.set_value(std::move(read));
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
