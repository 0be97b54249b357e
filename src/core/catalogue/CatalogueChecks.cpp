// What the update window asks of the catalogue before it offers anything:
// whether it holds records at all, and whether records can be written now.

#include "core/catalogue/Catalogue.h"

#include "core/Categories.h"
#include "core/Sqlite.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

using sql::Database;

DbResult Catalogue::holdsRecords(bool &holds) const
{
    holds = false;
    Database db;
    if (DbResult r = openConnection(db, true); !r)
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
            return failure(db, table);
    }
    return {};
}

namespace {

DbResult readOnly(const QString &path)
{
    return DbResult::failure(
        QStringLiteral("База данных «%1» доступна только для чтения: записи в неё не добавить.")
            .arg(QDir::toNativeSeparators(path)));
}

}  // namespace

DbResult Catalogue::checkWritable() const
{
    Database db;
    if (DbResult r = openConnection(db); !r)
        return r;
    // A file the system would not open for writing is opened for reading alone.
    if (sqlite3_db_readonly(db.handle(), "main") == 1)
        return readOnly(m_path);
    if (!db.exec("BEGIN IMMEDIATE"))
        return failure(db);
    // Creating a table writes the first page, which needs the journal.
    const bool written = db.exec("CREATE TABLE main.qv_write_check (x)");
    const int code = db.errorCode();
    DbResult result = written ? DbResult{} : failure(db);
    db.exec("ROLLBACK");
    if (written)
        return result;
    if ((code & 0xff) == SQLITE_READONLY && code != SQLITE_READONLY_DIRECTORY)
        return readOnly(m_path);
    if ((code & 0xff) == SQLITE_CANTOPEN || code == SQLITE_READONLY_DIRECTORY)
        return DbResult::failure(
            QStringLiteral("В папку «%1» нельзя записать, а без этого база данных «%2» не "
                           "примет новые записи.")
                .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()),
                     QDir::toNativeSeparators(m_path)));
    return result;
}

}  // namespace qv
