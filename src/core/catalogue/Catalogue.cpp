#include "core/catalogue/Catalogue.h"

#include "core/Sqlite.h"
#include "core/catalogue/CatalogueConnection.h"
#include "core/catalogue/CatalogueErrors.h"
#include "core/catalogue/CatalogueSchema.h"
#include "core/catalogue/TitleKeys.h"
#include "core/catalogue/TitleListing.h"

namespace qv {

using catalogue::ConnectionUse;
using sql::Database;
using sql::Statement;

Catalogue::Catalogue(const QString &path)
    : m_path(path), m_connection(std::make_unique<catalogue::KeptConnection>(path))
{
}

Catalogue::~Catalogue() = default;

DbResult Catalogue::create() { return catalogue::createFile(m_path); }

DbResult Catalogue::check() const { return catalogue::checkFile(m_path); }

DbResult Catalogue::upgrade()
{
    // Through the kept connection, so that the first operations after the
    // start find the schema already read.
    ConnectionUse use(*m_connection);
    if (auto r = use.open(); !r)
        return r;
    Database &db = use.db();
    if (!db.exec("BEGIN IMMEDIATE"))
        return failure(db);
    DbResult r = catalogue::upgradeSchema(db, m_path);
    if (r && !db.exec("COMMIT"))
        r = failure(db);
    return r;  // a transaction still open is rolled back as the use ends
}

DbResult Catalogue::openConnection(Database &db, bool readOnly) const
{
    return catalogue::openFile(db, m_path, readOnly);
}

DbResult Catalogue::failure(const Database &db, const QString &table) const
{
    return catalogue::failure(db, m_path, table);
}

DbResult Catalogue::writeTransaction(const QStringList &tables,
                                     const std::function<DbResult(Database &)> &work)
{
    ConnectionUse use(*m_connection);
    if (auto r = use.open(); !r)
        return r;
    Database &db = use.db();
    if (!db.exec("BEGIN IMMEDIATE"))
        return failure(db);
    DbResult r;
    for (const QString &table : tables) {
        if (r)
            r = catalogue::refillTitleKeys(db, m_path, table);
    }
    if (r)
        r = work(db);
    if (r && !db.exec("COMMIT"))
        r = failure(db);
    return r;  // a transaction still open is rolled back as the use ends
}

DbResult Catalogue::changedElsewhere(bool &changed) const
{
    changed = false;
    ConnectionUse use(*m_connection);
    if (auto r = use.open(); !r)
        return r;
    return use.changedElsewhere(changed);
}

DbResult Catalogue::listTitles(const QString &table, QStringList &titles) const
{
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    ConnectionUse use(*m_connection);
    if (auto r = use.open(); !r)
        return r;
    Database &db = use.db();
    Statement st(db, QStringLiteral("SELECT Name FROM %1 ORDER BY rowid").arg(catalogue::quotedName(table)));
    if (!st.isValid())
        return failure(db, table);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (auto name = st.text(0))  // a record without a title is left out
            titles.append(*name);
    }
    return rc == SQLITE_DONE ? DbResult{} : failure(db, table);
}

DbResult Catalogue::listTitlesInOrder(const QString &table, const TitleOrder &order,
                                      const std::function<void(QStringView)> &take,
                                      const std::function<void(qsizetype)> &expect) const
{
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    ConnectionUse use(*m_connection);
    if (auto r = use.open(); !r)
        return r;
    catalogue::TitleListing listing(use.db(), m_path, table, order);
    return listing.read(take, expect);
}

}  // namespace qv
