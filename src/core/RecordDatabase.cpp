#include "core/RecordDatabase.h"

#include "core/AppState.h"
#include "core/CatalogueAccess.h"
#include "core/Categories.h"
#include "core/RecordSearch.h"
#include "core/Sqlite.h"
#include "core/TitleKey.h"
#include "core/TitleOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

namespace {

using sql::Database;
using sql::Statement;

// Schema version kept in user_version. 1: titles indexed through a collation
// of the program's own, which locked every other SQLite client out of the
// file. 2: a folded title key (NameKey) in a plain index. 3: the titles'
// sort keys (SortKey) in an index that holds the titles too, so the main list
// is read in its order, and a full-text index of every record (RecordSearch.h).
constexpr int SchemaVersion = 3;

QString quotedName(const QString &table) { return QLatin1Char('"') + table + QLatin1Char('"'); }

QString fileName(const QString &path) { return QDir::toNativeSeparators(path); }

// Turns the state of a failed call into a message a window can show. SQLite's
// own texts are English and never reach the user.
DbResult failure(const Database &db, const QString &path, const QString &table = QString())
{
    const QString file = fileName(path);
    const int extended = db.errorCode();
    const QString detail = db.errorText();
    switch (extended & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbResult::failure(
            QStringLiteral("База данных «%1» занята другой программой. Ничего не изменено; "
                           "попробуйте ещё раз, когда она освободит файл.")
                .arg(file));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DbResult::failure(
            QStringLiteral("Файл «%1» не является базой данных Quirkvale или повреждён.").arg(file));
    case SQLITE_CONSTRAINT:
        // Only the title's CHECK speaks of length(Name); any other rule of a
        // changed schema is reported as what it is.
        if (extended == SQLITE_CONSTRAINT_CHECK && detail.contains(QStringLiteral("length(Name)")))
            return DbResult::failure(
                QStringLiteral("Название записи не может быть длиннее %1 символов.")
                    .arg(MaxTitleLength));
        return DbResult::failure(
            QStringLiteral("База данных «%1» не приняла запись: она нарушает ограничение, "
                           "заданное в самой базе.")
                .arg(file));
    case SQLITE_READONLY:
        return DbResult::failure(
            QStringLiteral("База данных «%1» доступна только для чтения: изменения не сохранены.")
                .arg(file));
    case SQLITE_FULL:
        return DbResult::failure(
            QStringLiteral("Недостаточно места на диске для базы данных «%1».").arg(file));
    case SQLITE_IOERR:
        return DbResult::failure(
            QStringLiteral("Ошибка чтения или записи файла базы данных «%1».").arg(file));
    case SQLITE_NOMEM:
        return DbResult::failure(
            QStringLiteral("Недостаточно памяти для работы с базой данных «%1».").arg(file));
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return DbResult::failure(QStringLiteral("Нет доступа к базе данных «%1».").arg(file));
    case SQLITE_CANTOPEN:
        return DbResult::failure(QStringLiteral("Не удалось открыть базу данных «%1».").arg(file));
    default:
        break;
    }
    if (detail.startsWith(QStringLiteral("no such table")))
        return DbResult::failure(
            QStringLiteral("В базе данных «%1» нет раздела «%2».").arg(file, table));
    if (detail.startsWith(QStringLiteral("no such column")) ||
        detail.startsWith(QStringLiteral("table ")))
        return DbResult::failure(
            QStringLiteral("Раздел «%2» базы данных «%1» устроен не так, как ожидает программа.")
                .arg(file, table));
    if (!db.handle())
        return DbResult::failure(QStringLiteral("Не удалось открыть базу данных «%1».").arg(file));
    return DbResult::failure(
        QStringLiteral("Ошибка базы данных «%1» (код %2).").arg(file).arg(extended));
}

DbResult checkTable(const QString &table)
{
    // Table names are spliced into SQL as identifiers: only the nine are allowed.
    if (categoryByTable(table))
        return {};
    return DbResult::failure(QStringLiteral("Неизвестный раздел «%1».").arg(table));
}

DbResult openDatabase(Database &db, const QString &path, bool readOnly = false)
{
    if (!QFileInfo(path).isFile()) {
        return DbResult::failure(
            QStringLiteral("Не удалось открыть базу данных «%1»: файл не найден.")
                .arg(fileName(path)));
    }
    if (!db.open(path, false, readOnly))
        return failure(db, path);
    if (!registerTitleKeyFunction(db.handle()) ||
        !registerSortKeyFunction(db.handle(), TitleOrder::current()))
        return failure(db, path);
    return {};
}

// The file at a path as the system knows it: a file put in its place under
// the same name is another file.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> fileIdentity(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
#else
    Q_UNUSED(path);
    return std::nullopt;  // never the same: every operation opens the file
#endif
}

// The connection the single record operations share. Opening the file means
// reading its schema (the nine tables with their title keys and the text
// index's triggers), about a millisecond: at every selection in the list that
// would be most of the work. Between operations it holds no lock and no
// transaction, so other programs find the file as if it were closed. It is
// opened afresh when the file at the path is another one (replaced, deleted)
// and after any failure. One operation holds it at a time; another, on
// another thread (the start reads the first list on one), opens its own.
struct SharedConnection {
    Database db;
    QString path;
    std::optional<FileIdentity> identity;
    std::atomic<bool> held = false;  // only its holder touches the rest
};

SharedConnection &sharedConnection()
{
    static SharedConnection connection;
    return connection;
}

// One operation's hold on the catalogue: the shared connection, or one of
// its own while the shared one is held. On leaving, a transaction the
// operation left open is rolled back.
class CatalogueUse {
public:
    CatalogueUse() = default;
    ~CatalogueUse() { release(); }
    Q_DISABLE_COPY_MOVE(CatalogueUse)

    DbResult open(const QString &path)
    {
        SharedConnection &shared = sharedConnection();
        if (shared.held.exchange(true, std::memory_order_acquire)) {
            m_db = &m_own;
            return openDatabase(m_own, path);
        }
        m_db = &shared.db;  // released as held on every way out
        const std::optional<FileIdentity> identity = fileIdentity(path);
        if (!shared.db.handle() || shared.path != path || !identity || shared.identity != identity) {
            shared.db.close();
            if (auto r = openDatabase(shared.db, path); !r) {
                shared.db.close();
                return r;
            }
            shared.path = path;
            shared.identity = identity;  // as seen before the opening: a swap in between shows next time
        }
        shared.db.applyBusyTimeout();
        shared.db.clearFailure();
        return {};
    }
    Database &db() { return *m_db; }

private:
    void release()
    {
        if (!m_db)
            return;
        if (m_db->handle() && !sqlite3_get_autocommit(m_db->handle()))
            m_db->exec("ROLLBACK");
        if (m_db != &m_own) {
            SharedConnection &shared = sharedConnection();
            if (shared.db.hasFailed())
                shared.db.close();
            shared.held.store(false, std::memory_order_release);
        }
        m_db = nullptr;
    }

    Database *m_db = nullptr;
    Database m_own;
};

// The names of what titleKeyDdl below makes for table.
QStringList titleKeyObjects(const QString &table)
{
    return {table + QStringLiteral("_NameKey"), table + QStringLiteral("_SortKey"),
            table + QStringLiteral("_NameKeyStale"), table + QStringLiteral("_SortKeyStale")};
}

// The schema objects that keep a table's keys: for each of NameKey and
// SortKey an index (the look-ups use the first; the second holds the titles
// too, so the list is read in order from it alone), and a trigger that clears
// the key when another program changes a title without it, so that the stale
// key is never trusted.
QString titleKeyDdl(const QString &table)
{
    const QStringList names = titleKeyObjects(table);
    QString ddl = QStringLiteral("CREATE INDEX IF NOT EXISTS %2 ON %1 (NameKey);"
                                 "CREATE INDEX IF NOT EXISTS %3 ON %1 (SortKey, Name);")
                      .arg(quotedName(table), quotedName(names[0]), quotedName(names[1]));
    for (const auto &[key, trigger] : {std::pair{QStringLiteral("NameKey"), names[2]},
                                       std::pair{QStringLiteral("SortKey"), names[3]}})
        ddl += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %3 AFTER UPDATE OF Name ON %1 "
                              "WHEN NEW.Name IS NOT OLD.Name AND NEW.%2 IS OLD.%2 "
                              "BEGIN UPDATE %1 SET %2 = NULL WHERE rowid = NEW.rowid; END;")
                   .arg(quotedName(table), key, quotedName(trigger));
    return ddl;
}

// The rows whose SortKey is no key of order: empty (another program's
// inserts and renames), or made under another locale. An index search.
QString looseSortKeys(const QString &table)
{
    return QStringLiteral("FROM %1 WHERE Name IS NOT NULL AND "
                          "(SortKey IS NULL OR SortKey < ?1 OR SortKey >= ?2)")
        .arg(quotedName(table));
}

void bindTagRange(Statement &st, const TitleOrder &order)
{
    st.bind(1, order.tag());
    st.bind(2, order.tagEnd());
}

// Keys that another program left empty (its inserts and renames) are filled
// again, and sort keys of another locale are made anew; the caller holds the
// write lock.
DbResult refillTitleKeys(Database &db, const QString &path, const QString &table,
                         bool nameKeys = true, bool sortKeys = true)
{
    if (nameKeys) {
        Statement st(db, QStringLiteral("UPDATE %1 SET NameKey = qv_title_key(Name) "
                                        "WHERE NameKey IS NULL AND Name IS NOT NULL")
                             .arg(quotedName(table)));
        if (!st.isValid() || st.step() != SQLITE_DONE)
            return failure(db, path, table);
    }
    if (sortKeys) {
        Statement st(db, QStringLiteral("UPDATE %1 SET SortKey = qv_sort_key(Name) WHERE rowid IN "
                                        "(SELECT rowid %2)")
                             .arg(quotedName(table), looseSortKeys(table)));
        if (st.isValid())
            bindTagRange(st, *TitleOrder::current());
        if (!st.isValid() || st.step() != SQLITE_DONE)
            return failure(db, path, table);
    }
    return {};
}

// The first record in storage order whose title has the key. Rows whose key
// another program left empty are compared by their title, so they are found
// before their keys are filled again.
QString findByKeySql(const QString &table, const QString &columns)
{
    return QStringLiteral("SELECT %2 FROM %1 WHERE NameKey = ?1 UNION ALL "
                          "SELECT %2 FROM %1 WHERE NameKey IS NULL AND Name IS NOT NULL "
                          "AND qv_title_key(Name) = ?1 ORDER BY 1 LIMIT 1")
        .arg(quotedName(table), columns);
}

// The first record with the title in storage order: its rowid, or 0.
DbResult findFirst(Database &db, const QString &path, const QString &table, const QString &title,
                   qint64 &rowid, std::optional<QString> *text = nullptr)
{
    Statement st(db, findByKeySql(table, QStringLiteral("rowid, Ref")));
    rowid = 0;
    if (!st.isValid())
        return failure(db, path, table);
    st.bind(1, titleKey(title));
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
        rowid = st.integer(0);
        if (text)
            *text = st.text(1);
        return {};
    }
    if (rc == SQLITE_DONE)
        return {};
    return failure(db, path, table);
}

DbResult notFound(const QString &title)
{
    return DbResult::failure(
        QStringLiteral("Запись «%1» не найдена в базе: возможно, её уже удалили.").arg(title));
}

// The database of programDir held for one operation on table.
DbResult openFor(CatalogueUse &use, const QString &table, const QString &path = databasePath())
{
    if (auto r = checkTable(table); !r)
        return r;
    return use.open(path);
}

// One statement run to its end, its values bound by bind.
DbResult run(Database &db, const QString &table, const QString &sql,
             const std::function<void(Statement &)> &bind)
{
    Statement st(db, sql.arg(quotedName(table)));
    if (!st.isValid())
        return failure(db, databasePath(), table);
    bind(st);
    return st.step() == SQLITE_DONE ? DbResult{} : failure(db, databasePath(), table);
}

// work inside one transaction that holds the write lock from its start, so a
// look-up and the change it leads to see the same records; the title keys of
// the tables are made whole first. Any failure leaves the file as it was.
DbResult writeTransaction(Database &db, const QStringList &tables,
                          const std::function<DbResult()> &work)
{
    const QString path = databasePath();
    if (!db.exec("BEGIN IMMEDIATE"))
        return failure(db, path);
    DbResult r;
    for (const QString &table : tables) {
        if (r)
            r = refillTitleKeys(db, path, table);
    }
    if (r)
        r = work();
    if (r && !db.exec("COMMIT"))
        r = failure(db, path);
    if (!r)
        db.exec("ROLLBACK");
    return r;
}

// The first record with title, which must exist.
DbResult findExisting(Database &db, const QString &table, const QString &title, qint64 &rowid)
{
    if (auto r = findFirst(db, databasePath(), table, title, rowid); !r)
        return r;
    return rowid ? DbResult{} : notFound(title);
}

// Blanks (spaces only) around a title do not count when its existence is tested.
QString trimSpaces(const QString &title)
{
    qsizetype b = 0, e = title.size();
    while (b < e && title.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && title.at(e - 1) == QLatin1Char(' '))
        --e;
    return title.mid(b, e - b);
}

const QString InsertSql = QStringLiteral("INSERT INTO %1 (Name, Ref, NameKey, SortKey) "
                                         "VALUES (?1, ?2, qv_title_key(?1), qv_sort_key(?1))");
const QString DeleteSql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?1");

bool hasColumn(Database &db, const QString &table, const QString &column)
{
    Statement st(db, QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2"));
    st.bind(1, table);
    st.bind(2, column);
    return st.step() == SQLITE_ROW;
}

int userVersion(Database &db)
{
    Statement st(db, QStringLiteral("PRAGMA user_version"));
    return st.step() == SQLITE_ROW ? int(st.integer(0)) : -1;
}

// Each table's list version: random bytes made anew, by triggers, at every
// write that changes what the table lists (a title added, removed, renamed
// or given another sort key), whichever SQLite client writes. A copy of a
// list kept with its version is known to be the table's own list while the
// two are equal (see readTitleListVersion).
const QString ListVersions = QStringLiteral("qv_list_versions");

QStringList listVersionObjects(const QStringList &tables)
{
    QStringList names = {ListVersions};
    for (const QString &table : tables)
        for (const QString &write : {QStringLiteral("Insert"), QStringLiteral("Delete"),
                                     QStringLiteral("Update")})
            names += table + QStringLiteral("_ListChangedBy") + write;
    return names;
}

QString listVersionDdl(const QStringList &tables)
{
    QString ddl = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 "
                                 "(TableName TEXT PRIMARY KEY, Version BLOB NOT NULL);")
                      .arg(ListVersions);
    for (const QString &table : tables) {
        const QStringList names = listVersionObjects({table}).mid(1);
        const QString renew =
            QStringLiteral(" BEGIN INSERT OR REPLACE INTO %1 VALUES ('%2', randomblob(16)); END;")
                .arg(ListVersions, table);
        const QString on = quotedName(table);
        ddl += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2")
                   .arg(quotedName(names[0]), on) + renew;
        ddl += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2")
                   .arg(quotedName(names[1]), on) + renew;
        // A new text alone changes no list.
        ddl += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF Name, SortKey ON %2 "
                              "WHEN NEW.Name IS NOT OLD.Name OR NEW.SortKey IS NOT OLD.SortKey")
                   .arg(quotedName(names[2]), on) + renew;
    }
    return ddl;
}

// A version for every table that has none.
QString listVersionRowsSql(const QStringList &tables)
{
    QString sql;
    for (const QString &table : tables)
        sql += QStringLiteral("INSERT OR IGNORE INTO %1 VALUES ('%2', randomblob(16));")
                   .arg(ListVersions, table);
    return sql;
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

// How many of the named tables, indexes and triggers the file has, or -1.
int countSchemaObjects(Database &db, const QStringList &names)
{
    QStringList places;
    for (qsizetype i = 1; i <= names.size(); ++i)
        places.append(QStringLiteral("?%1").arg(i));
    Statement st(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (%1)")
                         .arg(places.join(QLatin1Char(','))));
    for (qsizetype i = 0; i < names.size(); ++i)
        st.bind(int(i + 1), names.at(i));
    return st.step() == SQLITE_ROW ? int(st.integer(0)) : -1;
}

// Makes the full-text index whole: a file from before the index, or one where
// another program took a part of it away (a table it made anew has lost its
// triggers, a table it added has none), gets it made afresh and filled from
// the records.
DbResult ensureSearchIndex(Database &db, const QString &path, const QStringList &tables)
{
    const QStringList objects = searchIndexObjects(tables);
    const int present = countSchemaObjects(db, objects);
    if (present < 0)
        return failure(db, path);
    if (present == objects.size())
        return {};
    const QString ddl = dropSearchIndexDdl() + searchIndexDdl(tables) + rebuildSearchIndexSql();
    return db.exec(ddl.toUtf8().constData()) ? DbResult{} : failure(db, path);
}

// Makes the list versions whole. Where a trigger was missing, writes may have
// gone unrecorded: every version is then made anew.
DbResult ensureListVersions(Database &db, const QString &path, const QStringList &tables)
{
    const QStringList objects = listVersionObjects(tables);
    const int present = countSchemaObjects(db, objects);
    if (present < 0)
        return failure(db, path);
    QString sql;
    if (present != objects.size())
        sql = listVersionDdl(tables) + QStringLiteral("DELETE FROM %1;").arg(ListVersions);
    sql += listVersionRowsSql(tables);
    return db.exec(sql.toUtf8().constData()) ? DbResult{} : failure(db, path);
}

// Whether a file of the current schema needs nothing made or mended: every
// object of its tables there, no index of the first schema, every list
// version there and no title without its keys. Most starts find it so; the
// check is one read of the schema and one query, where mending costs dozens
// of statements. present gets the nine tables the file has.
DbResult isUpToDate(Database &db, const QString &path, QStringList &present, bool &upToDate)
{
    upToDate = false;
    present.clear();
    QSet<QString> objects;
    {
        Statement st(db, QStringLiteral("SELECT name FROM sqlite_master"));
        if (!st.isValid())
            return failure(db, path);
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            objects.insert(st.text(0).value_or(QString()));
        if (rc != SQLITE_DONE)
            return failure(db, path);
    }
    QStringList needed;
    for (const QString &table : categoryTableNames()) {
        if (!objects.contains(table))
            continue;
        present.append(table);
        if (objects.contains(table + QStringLiteral("_Name")))
            return {};
        needed += titleKeyObjects(table);
    }
    needed += searchIndexObjects(present) + listVersionObjects(present);
    for (const QString &name : std::as_const(needed)) {
        if (!objects.contains(name))
            return {};
    }
    // One statement asks every table, so that it is made once.
    QStringList loose = {QStringLiteral("(SELECT count(*) FROM %1 WHERE TableName IN ('%2')) <> %3")
                             .arg(ListVersions, present.join(QStringLiteral("', '")))
                             .arg(present.size())};
    for (const QString &table : std::as_const(present)) {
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
    upToDate = st.integer(0) == 0;
    return {};
}

// Brings the nine tables (those the file has) from an earlier schema to the
// current one, and mends what other programs left: a table they made anew
// without the key columns, indexes or triggers, empty or foreign keys, a
// broken full-text index. Records are not rewritten beyond their keys.
DbResult upgradeTables(Database &db, const QString &path, int version)
{
    QStringList present;
    if (version == SchemaVersion) {
        bool upToDate = false;
        if (auto r = isUpToDate(db, path, present, upToDate); !r || upToDate)
            return r;
        present.clear();
    }
    QStringList unkeyed;
    for (const QString &table : categoryTableNames()) {
        bool exists = false;
        if (auto r = tableExists(db, path, table, exists); !r)
            return r;
        if (!exists)
            continue;
        present.append(table);
        // The index of the first schema needs the old collation; dropping it
        // does not.
        QString ddl = QStringLiteral("DROP INDEX IF EXISTS %1;")
                          .arg(quotedName(table + QStringLiteral("_Name")));
        bool keyed = true;
        for (const auto &[column, type] : {std::pair{QStringLiteral("NameKey"), QStringLiteral("TEXT")},
                                           std::pair{QStringLiteral("SortKey"), QStringLiteral("BLOB")}}) {
            if (hasColumn(db, table, column))
                continue;
            keyed = false;
            ddl += QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;").arg(quotedName(table), column, type);
        }
        ddl += titleKeyDdl(table);
        if (!db.exec(ddl.toUtf8().constData()))
            return failure(db, path, table);
        if (!keyed)
            unkeyed.append(table);
    }
    // Before any write to the tables: their triggers need the index whole.
    if (auto r = ensureSearchIndex(db, path, present); !r)
        return r;
    if (auto r = ensureListVersions(db, path, present); !r)
        return r;
    for (const QString &table : std::as_const(present)) {
        DbResult r;
        if (unkeyed.contains(table)) {
            const QString fill = QStringLiteral("UPDATE %1 SET NameKey = qv_title_key(Name), "
                                                "SortKey = qv_sort_key(Name)")
                                     .arg(quotedName(table));
            r = db.exec(fill.toUtf8().constData()) ? DbResult{} : failure(db, path, table);
        } else {
            r = refillTitleKeys(db, path, table);
        }
        if (!r)
            return r;
    }
    if (version != SchemaVersion &&
        !db.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion).toUtf8().constData()))
        return failure(db, path);
    return {};
}

}  // namespace

QString databasePath() { return programPath(QStringLiteral("Quirkvale.dat")); }

bool titleTooLong(const QString &title)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (!(title.at(i).isHighSurrogate() && i + 1 < title.size() &&
              title.at(i + 1).isLowSurrogate()))
            ++count;
    }
    return count > MaxTitleLength;
}

QString quoteSql(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString selectByTitle(const QString &table, const QString &title)
{
    return QStringLiteral("SELECT [Name], [Ref] FROM [") + table +
           QStringLiteral("]  WHERE [Name] = '") + quoteSql(title) + QLatin1Char('\'');
}

DbResult createRecordDatabase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || info.size() > 0))
        return DbResult::failure(
            QStringLiteral("Файл «%1» уже существует и не будет перезаписан.").arg(fileName(path)));
    const auto cannotCreate = [&path] {
        return DbResult::failure(
            QStringLiteral("Не удалось создать базу данных «%1». Проверьте, что папка доступна "
                           "для записи и на диске есть место.")
                .arg(fileName(path)));
    };
    Database db;
    if (!db.open(path, true))
        return cannotCreate();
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
    ddl += listVersionDdl(categoryTableNames()) + listVersionRowsSql(categoryTableNames());
    ddl += QStringLiteral("PRAGMA user_version = %1; COMMIT;").arg(SchemaVersion);
    if (!db.exec(ddl.toUtf8().constData())) {
        db.close();
        QFile::remove(path);  // ours, half made
        return cannotCreate();
    }
    return {};
}

DbResult checkRecordDatabase(const QString &path)
{
    Database db;
    if (auto r = openDatabase(db, path, true); !r)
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
    if (!ours)
        return DbResult::failure(
            QStringLiteral("Файл «%1» не является базой данных Quirkvale или повреждён.")
                .arg(fileName(path)));
    return {};
}

DbResult upgradeRecordDatabase(const QString &path)
{
    // Through the shared connection, so that the first operations after the
    // start find the schema already read.
    CatalogueUse use;
    if (auto r = use.open(path); !r)
        return r;
    Database &db = use.db();
    if (!db.exec("BEGIN IMMEDIATE"))
        return failure(db, path);
    const int version = userVersion(db);
    DbResult r;
    if (version < 0) {
        r = failure(db, path);
    } else if (version <= SchemaVersion) {
        r = upgradeTables(db, path, version);
    } else {
        // Newer: only the keys other programs left empty, and sort keys
        // made under another locale.
        for (const QString &table : categoryTableNames()) {
            if (r)
                r = refillTitleKeys(db, path, table, hasColumn(db, table, QStringLiteral("NameKey")),
                                    hasColumn(db, table, QStringLiteral("SortKey")));
        }
    }
    if (r && !db.exec("COMMIT"))
        r = failure(db, path);
    if (!r)
        db.exec("ROLLBACK");
    return r;
}

DbResult listTitles(const QString &table, QStringList &titles)
{
    if (auto r = checkTable(table); !r)
        return r;
    const QString path = databasePath();
    CatalogueUse use;
    if (auto r = use.open(path); !r)
        return r;
    Database &db = use.db();
    Statement st(db, QStringLiteral("SELECT Name FROM %1 ORDER BY rowid").arg(quotedName(table)));
    if (!st.isValid())
        return failure(db, path, table);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (auto name = st.text(0))  // a record without a title is left out
            titles.append(*name);
    }
    return rc == SQLITE_DONE ? DbResult{} : failure(db, path, table);
}

DbResult readTitleListVersion(const QString &table, QByteArray &version, const QString &path)
{
    version.clear();
    CatalogueUse use;
    if (auto r = openFor(use, table, path); !r)
        return r;
    Database &db = use.db();
    if (!db.exec("BEGIN"))
        return failure(db, path, table);
    // A newer program's file may not renew the versions at its writes.
    const int schema = userVersion(db);
    if (schema != SchemaVersion)
        return schema < 0 ? failure(db, path, table) : DbResult{};
    // Any change of the schema (a trigger dropped, a table made anew) makes
    // the version another one too.
    Statement cookie(db, QStringLiteral("PRAGMA schema_version"));
    if (cookie.step() != SQLITE_ROW)
        return failure(db, path, table);
    const qint64 schemaCookie = cookie.integer(0);
    Statement st(db, QStringLiteral("SELECT Version FROM %1 WHERE TableName = ?1").arg(ListVersions));
    if (!st.isValid())
        return failure(db, path, table);
    st.bind(1, table);
    const int rc = st.step();
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        return failure(db, path, table);
    const QByteArrayView renewed = st.blobView(0);
    if (renewed.isEmpty())
        return {};
    version = QByteArray::number(schemaCookie) + ':' + renewed.toByteArray();
    return {};
}

namespace {

// Byte order of sort keys, as SQLite compares blobs: memcmp, shorter first.
int compareKeys(QByteArrayView a, QByteArrayView b)
{
    const int c = std::memcmp(a.data(), b.data(), size_t(qMin(a.size(), b.size())));
    return c ? c : (a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

}  // namespace

DbResult listTitlesInOrder(const QString &table, const TitleOrder &order,
                           const std::function<void(QStringView)> &take,
                           const std::function<void(qsizetype)> &expect, const QString &path)
{
    CatalogueUse use;
    if (auto r = openFor(use, table, path); !r)
        return r;
    Database &db = use.db();
    // Both reads below see the same records.
    if (!db.exec("BEGIN"))
        return failure(db, path, table);
    // A table another program made anew without the column is sorted here whole.
    const bool keyed = hasColumn(db, table, QStringLiteral("SortKey"));
    if (expect) {
        // Rowids are distinct: their span bounds the count, at the cost of
        // two index seeks where counting would read the whole table.
        Statement span(db, QStringLiteral("SELECT (SELECT max(rowid) FROM %1) - "
                                          "(SELECT min(rowid) FROM %1) + 1")
                               .arg(quotedName(table)));
        if (span.isValid() && span.step() == SQLITE_ROW)
            expect(qsizetype(qBound(qint64(0), span.integer(0), qint64(1) << 22)));
    }

    // The titles without a key of this order, sorted by the keys made for
    // them now. Equal keys keep the storage order, as everywhere in the list.
    struct Loose {
        QByteArray key;
        qint64 rowid;
        QString title;
    };
    std::vector<Loose> loose;
    {
        Statement st(db, keyed ? QStringLiteral("SELECT Name, rowid ") + looseSortKeys(table)
                               : QStringLiteral("SELECT Name, rowid FROM %1 WHERE Name IS NOT NULL")
                                     .arg(quotedName(table)));
        if (!st.isValid())
            return failure(db, path, table);
        if (keyed)
            bindTagRange(st, order);
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            QString title = st.textView(0).toString();
            loose.push_back({order.key(title), st.integer(1), std::move(title)});
        }
        if (rc != SQLITE_DONE)
            return failure(db, path, table);
    }
    std::sort(loose.begin(), loose.end(), [](const Loose &a, const Loose &b) {
        const int c = compareKeys(a.key, b.key);
        return c ? c < 0 : a.rowid < b.rowid;
    });
    size_t nextLoose = 0;
    // Hands over the loose titles that sort before (key, rowid).
    const auto takeLooseBefore = [&](QByteArrayView key, qint64 rowid) {
        for (; nextLoose < loose.size(); ++nextLoose) {
            const Loose &l = loose[nextLoose];
            const int c = compareKeys(l.key, key);
            if (c > 0 || (c == 0 && l.rowid > rowid))
                break;
            take(l.title);
        }
    };

    if (keyed) {
        // The index gives titles with equal keys ("Apple", "apple") in the
        // order of their text, so each title is held back until the next key
        // shows whether others share its key. Those few, and titles whose key
        // a loose one shares, are read again with their storage order.
        std::vector<char16_t> heldText;
        qsizetype heldCount = 0;
        QByteArray heldKey;
        std::unique_ptr<Statement> sameKey;
        DbResult sameKeyFailure;
        const auto handOver = [&] {
            takeLooseBefore(heldKey, std::numeric_limits<qint64>::min());
            const bool looseTie =
                nextLoose < loose.size() && compareKeys(loose[nextLoose].key, heldKey) == 0;
            if (heldCount == 1 && !looseTie) {
                take(QStringView(heldText.data(), qsizetype(heldText.size())));
            } else {
                if (!sameKey)
                    sameKey = std::make_unique<Statement>(
                        db, QStringLiteral("SELECT Name, rowid FROM %1 WHERE SortKey = ?1 "
                                           "AND Name IS NOT NULL ORDER BY rowid")
                                .arg(quotedName(table)));
                sameKey->reset();
                sameKey->bind(1, heldKey);
                int rc;
                while ((rc = sameKey->step()) == SQLITE_ROW) {
                    takeLooseBefore(heldKey, sameKey->integer(1));
                    take(sameKey->textView(0));
                }
                if (rc != SQLITE_DONE && sameKeyFailure)
                    sameKeyFailure = failure(db, path, table);
            }
            heldCount = 0;
            heldText.clear();
        };
        Statement st(db, QStringLiteral("SELECT SortKey, Name FROM %1 "
                                        "WHERE SortKey >= ?1 AND SortKey < ?2 ORDER BY SortKey")
                             .arg(quotedName(table)));
        if (!st.isValid())
            return failure(db, path, table);
        bindTagRange(st, order);
        int rc;
        while ((rc = st.step()) == SQLITE_ROW && sameKeyFailure) {
            const QStringView title = st.textView(1);
            if (!title.data())  // a record without a title is left out
                continue;
            const QByteArrayView key = st.blobView(0);
            if (heldCount && compareKeys(key, heldKey) != 0)
                handOver();
            if (!heldCount) {
                heldKey.resize(key.size());
                std::memcpy(heldKey.data(), key.data(), size_t(key.size()));
            }
            ++heldCount;
            heldText.insert(heldText.end(), title.utf16(), title.utf16() + title.size());
        }
        if (!sameKeyFailure)
            return sameKeyFailure;
        if (rc != SQLITE_DONE)
            return failure(db, path, table);
        if (heldCount)
            handOver();
        if (!sameKeyFailure)
            return sameKeyFailure;
    }
    for (; nextLoose < loose.size(); ++nextLoose)
        take(loose[nextLoose].title);
    return {};
}

DbResult readRecordText(const QString &table, const QString &title, std::optional<QString> &text)
{
    text.reset();
    CatalogueUse use;
    if (auto r = openFor(use, table); !r)
        return r;
    Database &db = use.db();
    qint64 rowid = 0;
    return findFirst(db, databasePath(), table, title, rowid, &text);
}

DbResult insertRecord(const QString &table, const QString &title, const QString &text)
{
    CatalogueUse use;
    if (auto r = openFor(use, table); !r)
        return r;
    Database &db = use.db();
    return run(db, table, InsertSql, [&](Statement &st) {
        st.bind(1, title);
        st.bind(2, text);
    });
}

DbResult updateRecord(const QString &table, const QString &title, const QString &newTitle,
                      const QString &newText)
{
    CatalogueUse use;
    if (auto r = openFor(use, table); !r)
        return r;
    Database &db = use.db();
    return writeTransaction(db, {table}, [&]() -> DbResult {
        qint64 rowid = 0;
        if (auto r = findExisting(db, table, title, rowid); !r)
            return r;
        // The keys are set by a statement of their own: one that changed
        // Name without them would have them cleared by the table's triggers.
        if (auto r = run(db, table, QStringLiteral("UPDATE %1 SET Name = ?1, Ref = ?2 WHERE rowid = ?3"),
                         [&](Statement &st) {
                             st.bind(1, newTitle);
                             st.bind(2, newText);
                             st.bind(3, rowid);
                         });
            !r)
            return r;
        return run(db, table,
                   QStringLiteral("UPDATE %1 SET NameKey = qv_title_key(Name), "
                                  "SortKey = qv_sort_key(Name) WHERE rowid = ?1"),
                   [&](Statement &st) { st.bind(1, rowid); });
    });
}

DbResult deleteRecord(const QString &table, const QString &title)
{
    CatalogueUse use;
    if (auto r = openFor(use, table); !r)
        return r;
    Database &db = use.db();
    return writeTransaction(db, {table}, [&]() -> DbResult {
        qint64 rowid = 0;
        if (auto r = findExisting(db, table, title, rowid); !r)
            return r;
        return run(db, table, DeleteSql, [&](Statement &st) { st.bind(1, rowid); });
    });
}

DbResult moveRecord(const QString &fromTable, const QString &toTable, const QString &title,
                    const QString &text)
{
    if (auto r = checkTable(toTable); !r)
        return r;
    CatalogueUse use;
    if (auto r = openFor(use, fromTable); !r)
        return r;
    Database &db = use.db();
    // Put in and taken out together: on any failure the record stays.
    return writeTransaction(db, {fromTable}, [&]() -> DbResult {
        qint64 rowid = 0;
        if (auto r = findExisting(db, fromTable, title, rowid); !r)
            return r;
        if (auto r = run(db, toTable, InsertSql,
                         [&](Statement &st) {
                             st.bind(1, title);
                             st.bind(2, text);
                         });
            !r)
            return r;
        return run(db, fromTable, DeleteSql, [&](Statement &st) { st.bind(1, rowid); });
    });
}

DbResult recordExists(const QString &table, const QString &title, bool &exists)
{
    exists = false;
    CatalogueUse use;
    if (auto r = openFor(use, table); !r)
        return r;
    Database &db = use.db();
    qint64 rowid = 0;
    if (auto r = findFirst(db, databasePath(), table, trimSpaces(title), rowid); !r)
        return r;
    exists = rowid != 0;  // a record with a null Ref exists too
    return {};
}

struct RecordLookup::Impl {
    Database db;
    QString path;
    bool isOpen = false;
    std::map<QString, std::unique_ptr<Statement>> queries;  // closed before db
};

RecordLookup::RecordLookup() : d(std::make_unique<Impl>()) {}

RecordLookup::~RecordLookup() = default;

DbResult RecordLookup::open(const QString &path)
{
    d->queries.clear();
    d->db.close();
    d->isOpen = false;
    d->path = path;
    if (auto r = openDatabase(d->db, path); !r)
        return r;
    // One read transaction for all the look-ups: without it every look-up
    // takes and drops the file lock and checks the schema afresh. It ends when
    // the connection closes. Reading the schema here takes the lock, so a
    // file another program holds is reported now, not as missing titles.
    if (!d->db.exec("BEGIN") || !d->db.exec("SELECT count(*) FROM sqlite_master"))
        return failure(d->db, path);
    d->isOpen = true;
    return {};
}

DbResult RecordLookup::exists(const QString &table, const QString &title, bool &found)
{
    found = false;
    if (auto r = checkTable(table); !r)
        return r;
    if (!d->isOpen)
        return DbResult::failure(QStringLiteral("База данных не открыта."));
    auto &st = d->queries[table];
    if (!st)
        st = std::make_unique<Statement>(d->db, findByKeySql(table, QStringLiteral("rowid")));
    if (!st->isValid()) {
        DbResult r = failure(d->db, d->path, table);
        st.reset();
        return r;
    }
    st->reset();
    st->bind(1, titleKey(trimSpaces(title)));
    const int rc = st->step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return failure(d->db, d->path, table);
    found = rc == SQLITE_ROW;
    return {};
}

struct RecordBatch::Impl {
    Database db;
    QString path;
    bool inTransaction = false;
    QStringList tables;  // in the order of their first record
    std::unique_ptr<Statement> stage;
    std::map<QString, std::unique_ptr<Statement>> moves;  // staged records into a table
};

RecordBatch::RecordBatch() : d(std::make_unique<Impl>()) {}

RecordBatch::~RecordBatch() { rollback(); }

DbResult RecordBatch::open(const QString &path)
{
    rollback();
    d->path = path;
    if (auto r = openDatabase(d->db, path); !r)
        return r;
    // Records wait in a table of this connection's own and go in with one
    // statement per table at the commit: the text index writes out what it
    // holds at the end of every statement, which row by row costs ten times
    // the inserts themselves.
    if (!d->db.exec("BEGIN IMMEDIATE"))
        return failure(d->db, path);
    d->inTransaction = true;
    if (!d->db.exec("CREATE TEMP TABLE IF NOT EXISTS qv_batch (tbl TEXT, Name TEXT, Ref TEXT);"
                    "DELETE FROM temp.qv_batch;")) {
        DbResult r = failure(d->db, path);
        rollback();
        return r;
    }
    d->stage = std::make_unique<Statement>(
        d->db, QStringLiteral("INSERT INTO temp.qv_batch (tbl, Name, Ref) VALUES (?1, ?2, ?3)"));
    return {};
}

DbResult RecordBatch::insert(const QString &table, const QString &title, const QString &text)
{
    if (auto r = checkTable(table); !r)
        return r;
    if (!d->inTransaction || !d->stage)
        return DbResult::failure(QStringLiteral("База данных не открыта."));
    // Refused here, as Name's CHECK would refuse it: only this record fails,
    // not the batch.
    if (titleTooLong(title))
        return DbResult::failure(
            QStringLiteral("Название записи не может быть длиннее %1 символов.").arg(MaxTitleLength));
    // Prepared now, so that a table the file lacks fails its first record.
    auto &move = d->moves[table];
    if (!move)
        move = std::make_unique<Statement>(
            d->db, QStringLiteral("INSERT INTO main.%1 (Name, Ref, NameKey, SortKey) "
                                  "SELECT Name, Ref, qv_title_key(Name), qv_sort_key(Name) "
                                  "FROM temp.qv_batch "
                                  "WHERE tbl = ?1 ORDER BY rowid")
                       .arg(quotedName(table)));
    if (!move->isValid()) {
        DbResult r = failure(d->db, d->path, table);
        move.reset();
        return r;
    }
    if (!d->stage->isValid())
        return failure(d->db, d->path, table);
    d->stage->reset();
    d->stage->bind(1, table);
    d->stage->bind(2, title);
    d->stage->bind(3, text);
    if (d->stage->step() != SQLITE_DONE)
        return failure(d->db, d->path, table);
    if (!d->tables.contains(table))
        d->tables.append(table);
    return {};
}

DbResult RecordBatch::commit()
{
    if (!d->inTransaction)
        return DbResult::failure(QStringLiteral("База данных не открыта."));
    d->stage.reset();
    DbResult r;
    for (const QString &table : std::as_const(d->tables)) {
        // In the order they were given, so each table's rowids follow it.
        Statement &move = *d->moves.at(table);
        move.bind(1, table);
        if (move.step() != SQLITE_DONE) {
            r = failure(d->db, d->path, table);
            break;
        }
    }
    d->moves.clear();
    if (r && !d->db.exec("DROP TABLE temp.qv_batch; COMMIT"))
        r = failure(d->db, d->path);
    if (!r) {
        rollback();
        return r;
    }
    d->inTransaction = false;
    d->tables.clear();
    d->db.close();
    return {};
}

void RecordBatch::rollback()
{
    d->stage.reset();
    d->moves.clear();
    d->tables.clear();
    if (d->inTransaction)
        d->db.exec("ROLLBACK");
    d->inTransaction = false;
    d->db.close();
}

DbResult openCatalogue(sql::Database &db, const QString &path, bool readOnly)
{
    return openDatabase(db, path, readOnly);
}

DbResult catalogueFailure(const sql::Database &db, const QString &path, const QString &table)
{
    return failure(db, path, table);
}

}  // namespace qv
