/*
 * Runs the check and then the upgrade on a worker thread, and publishes that result through
 * m_ready before loading the first table's titles into m_titles. ready() blocks on the shared
 * future.
 */
#include "core/titles/CataloguePreparation.h"

#include "core/catalogue/Catalogue.h"

namespace qv {

CataloguePreparation::CataloguePreparation(Catalogue &catalogue, const QString &firstTable)
    : m_firstTable(firstTable), m_readyResult(m_ready.get_future())
{
    // m_thread is declared last, so the promises and the table name exist before the thread uses
    // them.
    m_thread = std::thread([this, &catalogue] { prepare(catalogue); });
}

CataloguePreparation::~CataloguePreparation() { m_thread.join(); }

void CataloguePreparation::prepare(Catalogue &catalogue)
{
    DbResult ready = catalogue.check();
    if (ready)
        ready = catalogue.upgrade();
    m_ready.set_value(ready);
    TitlesRead read;
    // A catalogue that is not ready is never read: the program ends.
    read.listed = ready ? read.list.load(catalogue, m_firstTable) : ready;
    m_titles.set_value(std::move(read));
}

std::future<TitlesRead> CataloguePreparation::takeTitles()
{
    // A later call returns an empty, invalid future.
    if (m_titlesTaken)
        return {};
    m_titlesTaken = true;
    return m_titles.get_future();
}

DbResult CataloguePreparation::ready() { return m_readyResult.get(); }

}  // namespace qv
