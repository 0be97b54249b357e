#include "core/catalogue/RecordLookup.h"

#include "core/Sqlite.h"
#include "core/TitleKey.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueErrors.h"
#include "core/catalogue/TitleKeys.h"

#include <map>

namespace qv {

struct RecordLookup::Impl {
    const Catalogue *catalogue = nullptr;
    sql::Database db;
    bool isOpen = false;
    std::map<QString, std::unique_ptr<sql::Statement>> queries;  // closed before db
};

RecordLookup::RecordLookup() : d(std::make_unique<Impl>()) {}

RecordLookup::~RecordLookup() = default;

DbResult RecordLookup::open(const Catalogue &catalogue)
{
    d->queries.clear();
    d->db.close();
    d->isOpen = false;
    d->catalogue = &catalogue;
    if (auto r = catalogue.openConnection(d->db); !r)
        return r;
    // One read transaction for all the look-ups: without it every look-up
    // takes and drops the file lock and checks the schema afresh. It ends when
    // the connection closes. Reading the schema here takes the lock, so a
    // file another program holds is reported now, not as missing titles.
    if (!d->db.exec("BEGIN") || !d->db.exec("SELECT count(*) FROM sqlite_master"))
        return catalogue.failure(d->db);
    d->isOpen = true;
    return {};
}

DbResult RecordLookup::exists(const QString &table, const QString &title, bool &found)
{
    found = false;
    if (auto r = catalogue::checkTable(table); !r)
        return r;
    if (!d->isOpen)
        return catalogue::notOpen();
    auto &st = d->queries[table];
    if (!st)
        st = std::make_unique<sql::Statement>(
            d->db, catalogue::findByKeySql(table, QStringLiteral("rowid")));
    if (!st->isValid()) {
        DbResult r = d->catalogue->failure(d->db, table);
        st.reset();
        return r;
    }
    st->reset();
    st->bind(1, titleKey(catalogue::trimSpaces(title)));
    const int rc = st->step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return d->catalogue->failure(d->db, table);
    found = rc == SQLITE_ROW;
    return {};
}

}  // namespace qv
