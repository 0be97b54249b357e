#include "core/CatalogueContents.h"

#include "core/CatalogueAccess.h"
#include "core/Categories.h"
#include "core/Sqlite.h"

namespace qv {

DbResult catalogueHoldsRecords(bool &holds, const QString &path)
{
    holds = false;
    sql::Database db;
    if (DbResult r = openCatalogue(db, path, true); !r)
        return r;
    for (const QString &table : categoryTableNames()) {
        // Table names are the nine of the program, never taken from outside.
        sql::Statement st(db, QStringLiteral("SELECT 1 FROM main.\"%1\" LIMIT 1").arg(table));
        const int rc = st.isValid() ? st.step() : SQLITE_ERROR;
        if (rc == SQLITE_ROW) {
            holds = true;
            return {};
        }
        if (rc != SQLITE_DONE)
            return catalogueFailure(db, path, table);
    }
    return {};
}

}  // namespace qv
