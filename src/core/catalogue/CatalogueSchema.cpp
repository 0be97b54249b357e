#include "core/catalogue/CatalogueSchema.h"

#include "core/Categories.h"
#include "core/Sqlite.h"
#include "core/TitleOrder.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueConnection.h"
#include "core/catalogue/CatalogueErrors.h"
#include "core/catalogue/RecordSearch.h"
#include "core/catalogue/TitleKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace qv::catalogue {

namespace {

using sql::Database;
using sql::Statement;

bool execute(Database &db, const QString &sql) { return db.exec(sql.toUtf8().constData()); }

int userVersion(Database &db)
{
    Statement st(db, QStringLiteral("PRAGMA user_version"));
    return st.step() == SQLITE_ROW ? int(st.integer(0)) : -1;
}

// What schema 3 had for each table's list version; a start takes it away.
QStringList retiredListVersionObjects()
{
    QStringList names = {QStringLiteral("qv_list_versions")};
    for (const QString &table : categoryTableNames())
        for (const QString &write : {QStringLiteral("Insert"), QStringLiteral("Delete"),
                                     QStringLiteral("Update")})
            names += table + QStringLiteral("_ListChangedBy") + write;
    return names;
}

QString dropListVersionsDdl()
{
    QString ddl;
    const QStringList names = retiredListVersionObjects();
    for (qsizetype i = 1; i < names.size(); ++i)
        ddl += QStringLiteral("DROP TRIGGER IF EXISTS %1;").arg(quotedName(names.at(i)));
    return ddl + QStringLiteral("DROP TABLE IF EXISTS %1;").arg(names.first());
}

// The statement is finished before the tables change: one still reading
// would lock them.
DbResult tableExists(Database &db, const QString &path, const QString &table, bool &exists)
{
    Statement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    st.bind(1, table);
    const int rc = st.step();
    exists = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? DbResult{} : failure(db, path, table);
}

DbResult schemaNames(Database &db, const QString &path, QSet<QString> &names)
{
    Statement st(db, QStringLiteral("SELECT name FROM sqlite_master"));
    if (!st.isValid())
        return failure(db, path);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        names.insert(st.text(0).value_or(QString()));
    return rc == SQLITE_DONE ? DbResult{} : failure(db, path);
}

// Makes the full-text index whole: a file from before the index, or one where
// another program took a part of it away (a table it made anew has lost its
// triggers, a table it added has none), gets it made afresh and filled from
// the records.
DbResult ensureSearchIndex(Database &db, const QString &path, const QStringList &tables)
{
    QSet<QString> names;
    if (auto r = schemaNames(db, path, names); !r)
        return r;
    const QStringList objects = searchIndexObjects(tables);
    for (const QString &name : objects) {
        if (!names.contains(name)) {
            const QString ddl = dropSearchIndexDdl() + searchIndexDdl(tables) + rebuildSearchIndexSql();
            return execute(db, ddl) ? DbResult{} : failure(db, path);
        }
    }
    return {};
}

// Whether every title of the tables has both keys, of this order.
DbResult allTitlesKeyed(Database &db, const QString &path, const QStringList &tables, bool &keyed)
{
    keyed = true;
    if (tables.isEmpty())
        return {};
    // One statement asks every table, so that it is made once.
    QStringList loose;
    for (const QString &table : tables) {
        loose += QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE NameKey IS NULL AND Name IS NOT NULL)")
                     .arg(quotedName(table));
        loose += QStringLiteral("EXISTS (SELECT 1 %1)").arg(looseSortKeys(table));
    }
    Statement st(db, QStringLiteral("SELECT ") + loose.join(QStringLiteral(" OR ")));
    if (!st.isValid())
        return failure(db, path);
    bindTagRange(st, *TitleOrder::current());
    if (st.step() != SQLITE_ROW)
        return failure(db, path);
    keyed = st.integer(0) == 0;
    return {};
}

// Whether a file of the current schema needs nothing made or mended: every
// object of its tables there, none of an earlier schema, and no title
// without its keys. Most starts find it so; the check is one read of the
// schema and one query, where mending costs dozens of statements.
DbResult isUpToDate(Database &db, const QString &path, bool &upToDate)
{
    upToDate = false;
    QSet<QString> objects;
    if (auto r = schemaNames(db, path, objects); !r)
        return r;
    QStringList present;
    QStringList needed;
    for (const QString &table : categoryTableNames()) {
        if (!objects.contains(table))
            continue;
        present.append(table);
        if (objects.contains(table + QStringLiteral("_Name")))
            return {};
        needed += titleKeyObjects(table);
    }
    needed += searchIndexObjects(present);
    for (const QString &name : std::as_const(needed))
        if (!objects.contains(name))
            return {};
    for (const QString &name : retiredListVersionObjects())
        if (objects.contains(name))
            return {};
    return allTitlesKeyed(db, path, present, upToDate);
}

// Drops the index of the first schema (it needs the old collation; dropping
// it does not), adds the key columns a table lacks and makes its key indexes
// and triggers. keyed tells whether the table had both columns already.
DbResult addTitleKeys(Database &db, const QString &path, const QString &table, bool &keyed)
{
    QString ddl = QStringLiteral("DROP INDEX IF EXISTS %1;")
                      .arg(quotedName(table + QStringLiteral("_Name")));
    keyed = true;
    for (const auto &[column, type] : {std::pair{QStringLiteral("NameKey"), QStringLiteral("TEXT")},
                                       std::pair{QStringLiteral("SortKey"), QStringLiteral("BLOB")}}) {
        bool has = false;
        if (auto r = hasColumn(db, path, table, column, has); !r)
            return r;
        if (has)
            continue;
        keyed = false;
        ddl += QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;").arg(quotedName(table), column, type);
    }
    ddl += titleKeyDdl(table);
    return execute(db, ddl) ? DbResult{} : failure(db, path, table);
}

// Brings the nine tables (those the file has) from an earlier schema to the
// current one, and mends what other programs left: a table they made anew
// without the key columns, indexes or triggers, empty or foreign keys, a
// broken full-text index, the list versions of schema 3. Records are not
// rewritten beyond their keys.
DbResult upgradeTables(Database &db, const QString &path, int version)
{
    if (version == SchemaVersion) {
        bool upToDate = false;
        if (auto r = isUpToDate(db, path, upToDate); !r || upToDate)
            return r;
    }
    QStringList present;
    QStringList unkeyed;
    for (const QString &table : categoryTableNames()) {
        bool exists = false;
        if (auto r = tableExists(db, path, table, exists); !r)
            return r;
        if (!exists)
            continue;
        present.append(table);
        bool keyed = true;
        if (auto r = addTitleKeys(db, path, table, keyed); !r)
            return r;
        if (!keyed)
            unkeyed.append(table);
    }
    // Before any write to the tables: their triggers need the index whole,
    // and those of the list versions are not to run again.
    if (!execute(db, dropListVersionsDdl()))
        return failure(db, path);
    if (auto r = ensureSearchIndex(db, path, present); !r)
        return r;
    for (const QString &table : std::as_const(present)) {
        const QString fill = QStringLiteral("UPDATE %1 SET NameKey = qv_title_key(Name), "
                                            "SortKey = qv_sort_key(Name)")
                                 .arg(quotedName(table));
        if (!unkeyed.contains(table)) {
            if (auto r = refillTitleKeys(db, path, table); !r)
                return r;
        } else if (!execute(db, fill)) {
            return failure(db, path, table);
        }
    }
    if (version != SchemaVersion &&
        !execute(db, QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)))
        return failure(db, path);
    return {};
}

// A newer program's file: only the keys other programs left empty, and sort
// keys made under another locale, in the columns the file has.
DbResult refillNewerFile(Database &db, const QString &path)
{
    for (const QString &table : categoryTableNames()) {
        bool nameKeys = false;
        bool sortKeys = false;
        if (auto r = hasColumn(db, path, table, QStringLiteral("NameKey"), nameKeys); !r)
            return r;
        if (auto r = hasColumn(db, path, table, QStringLiteral("SortKey"), sortKeys); !r)
            return r;
        if (auto r = refillTitleKeys(db, path, table, nameKeys, sortKeys); !r)
            return r;
    }
    return {};
}

}  // namespace

DbResult hasColumn(Database &db, const QString &path, const QString &table, const QString &column,
                   bool &has)
{
    has = false;
    Statement st(db, QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2"));
    if (!st.isValid())
        return failure(db, path, table);
    st.bind(1, table);
    st.bind(2, column);
    const int rc = st.step();
    has = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? DbResult{} : failure(db, path, table);
}

DbResult createFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || info.size() > 0))
        return alreadyExists(path);
    Database db;
    if (!db.open(path, true))
        return cannotCreate(path);
    // Titles are read into QString: storing them as UTF-16 spares a
    // conversion of every title listed.
    QString ddl = QStringLiteral("PRAGMA encoding = 'UTF-16le'; BEGIN;");
    for (const QString &table : categoryTableNames()) {
        // Name holds at most 50 characters. NameKey and SortKey are the
        // folded title and its sort key that the program writes beside it;
        // see titleKeyDdl.
        ddl += QStringLiteral("CREATE TABLE %1 (Name TEXT CHECK (Name IS NULL OR length(Name) <= %2), "
                              "Ref TEXT, NameKey TEXT, SortKey BLOB);")
                   .arg(quotedName(table))
                   .arg(MaxTitleLength);
        ddl += titleKeyDdl(table);
    }
    ddl += searchIndexDdl(categoryTableNames());
    ddl += QStringLiteral("PRAGMA user_version = %1; COMMIT;").arg(SchemaVersion);
    if (!execute(db, ddl)) {
        const DbResult r = cannotCreate(path);
        db.close();
        QFile::remove(path);  // ours, half made
        return r;
    }
    return {};
}

DbResult checkFile(const QString &path)
{
    Database db;
    if (auto r = openFile(db, path, true); !r)
        return r;
    Statement st(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!st.isValid())
        return failure(db, path);
    int rc;
    bool ours = false;
    while ((rc = st.step()) == SQLITE_ROW)
        ours = ours || categoryByTable(st.text(0).value_or(QString()));
    if (rc != SQLITE_DONE)
        return failure(db, path);
    return ours ? DbResult{} : notACatalogue(path);
}

DbResult upgradeSchema(Database &db, const QString &path)
{
    const int version = userVersion(db);
    if (version < 0)
        return failure(db, path);
    if (version > SchemaVersion)
        return refillNewerFile(db, path);
    return upgradeTables(db, path, version);
}

}  // namespace qv::catalogue
