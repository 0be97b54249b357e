#include "core/CatalogueWriteCheck.h"

#include "core/CatalogueAccess.h"
#include "core/Sqlite.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

namespace {

DbResult readOnly(const QString &path)
{
    return DbResult::failure(
        QStringLiteral("База данных «%1» доступна только для чтения: записи в неё не добавить.")
            .arg(QDir::toNativeSeparators(path)));
}

}  // namespace

DbResult checkCatalogueWritable(const QString &path)
{
    sql::Database db;
    if (DbResult r = openCatalogue(db, path); !r)
        return r;
    // A file the system would not open for writing is opened for reading alone.
    if (sqlite3_db_readonly(db.handle(), "main") == 1)
        return readOnly(path);
    if (!db.exec("BEGIN IMMEDIATE"))
        return catalogueFailure(db, path);
    // Creating a table writes the first page, which needs the journal.
    const bool written = db.exec("CREATE TABLE main.qv_write_check (x)");
    const int code = db.errorCode();
    DbResult result = written ? DbResult{} : catalogueFailure(db, path);
    db.exec("ROLLBACK");
    if (written)
        return result;
    if ((code & 0xff) == SQLITE_READONLY && code != SQLITE_READONLY_DIRECTORY)
        return readOnly(path);
    if ((code & 0xff) == SQLITE_CANTOPEN || code == SQLITE_READONLY_DIRECTORY)
        return DbResult::failure(
            QStringLiteral("В папку «%1» нельзя записать, а без этого база данных «%2» не "
                           "примет новые записи.")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()),
                     QDir::toNativeSeparators(path)));
    return result;
}

}  // namespace qv
