#include "core/RecordDatabase.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

namespace qv {

namespace {

using sql::Database;
using sql::Statement;

// Schema version kept in user_version, so later versions can migrate.
constexpr int SchemaVersion = 1;

QString quotedName(const QString &table) { return QLatin1Char('"') + table + QLatin1Char('"'); }

// Turns the state of a failed call into a message a window can show.
DbResult failure(const Database &db, const QString &path, const QString &table = QString())
{
    const QString file = QDir::toNativeSeparators(path);
    const int code = db.errorCode() & 0xff;
    const QString detail = db.errorText();
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        return DbResult::failure(
            QStringLiteral("Файл «%1» не является базой данных Quirkvale или повреждён.").arg(file));
    if (code == SQLITE_CONSTRAINT)
        return DbResult::failure(
            QStringLiteral("Название записи не может быть длиннее %1 символов.").arg(MaxTitleLength));
    if (code == SQLITE_READONLY)
        return DbResult::failure(
            QStringLiteral("База данных «%1» доступна только для чтения: изменения не сохранены.")
                .arg(file));
    if (detail.startsWith(QStringLiteral("no such table")))
        return DbResult::failure(
            QStringLiteral("В базе данных «%1» нет раздела «%2».").arg(file, table));
    if (code == SQLITE_CANTOPEN || !db.handle())
        return DbResult::failure(
            QStringLiteral("Не удалось открыть базу данных «%1»: %2").arg(file, detail));
    return DbResult::failure(QStringLiteral("Ошибка базы данных «%1»: %2").arg(file, detail));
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
        db.setError(QStringLiteral("файл не найден"));
        return DbResult::failure(
            QStringLiteral("Не удалось открыть базу данных «%1»: файл не найден.")
                .arg(QDir::toNativeSeparators(path)));
    }
    if (!db.open(path, false, readOnly))
        return failure(db, path);
    return {};
}

// The first record with the title in storage order: its rowid, or 0.
DbResult findFirst(Database &db, const QString &path, const QString &table, const QString &title,
                   qint64 &rowid, std::optional<QString> *text = nullptr)
{
    Statement st(db, QStringLiteral("SELECT rowid, Ref FROM %1 WHERE Name = ?1 COLLATE %2 "
                                    "ORDER BY rowid LIMIT 1")
                         .arg(quotedName(table), QLatin1String(sql::TitleCollation)));
    if (!st.isValid())
        return failure(db, path, table);
    st.bind(1, title);
    const int rc = st.step();
    rowid = 0;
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

// The database of ProgramDir opened for one operation on table.
DbResult openFor(Database &db, const QString &table)
{
    if (auto r = checkTable(table); !r)
        return r;
    return openDatabase(db, databasePath());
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

// The first record with title, which must exist.
DbResult findExisting(Database &db, const QString &table, const QString &title, qint64 &rowid)
{
    if (auto r = findFirst(db, databasePath(), table, title, rowid); !r)
        return r;
    return rowid ? DbResult{} : notFound(title);
}

const QString InsertSql = QStringLiteral("INSERT INTO %1 (Name, Ref) VALUES (?1, ?2)");
const QString DeleteSql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?1");

}  // namespace

QString databasePath() { return programPath(QStringLiteral("Quirkvale.dat")); }

QString QuoteSql(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString SelectByTitle(const QString &table, const QString &title)
{
    return QStringLiteral("SELECT [Name], [Ref] FROM [") + table +
           QStringLiteral("]  WHERE [Name] = '") + QuoteSql(title) + QLatin1Char('\'');
}

DbResult CreateRecordDatabase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || info.size() > 0))
        return DbResult::failure(
            QStringLiteral("Файл «%1» уже существует и не будет перезаписан.")
                .arg(QDir::toNativeSeparators(path)));
    Database db;
    if (!db.open(path, true))
        return DbResult::failure(QStringLiteral("Не удалось создать базу данных «%1»: %2")
                                     .arg(QDir::toNativeSeparators(path), db.errorText()));
    // Titles are compared as UTF-16 by our collation; storing them so spares
    // a conversion on every comparison.
    QString ddl = QStringLiteral("PRAGMA encoding = 'UTF-16le'; BEGIN;");
    for (const QString &table : categoryTableNames()) {
        // Name holds at most 50 characters; the index keeps title look-ups
        // fast and uses the case-blind collation of every connection.
        ddl += QStringLiteral("CREATE TABLE %1 (Name TEXT CHECK (Name IS NULL OR length(Name) <= %2), "
                              "Ref TEXT);"
                              "CREATE INDEX %3 ON %1 (Name COLLATE %4);")
                   .arg(quotedName(table))
                   .arg(MaxTitleLength)
                   .arg(quotedName(table + QStringLiteral("_Name")),
                        QLatin1String(sql::TitleCollation));
    }
    ddl += QStringLiteral("PRAGMA user_version = %1; COMMIT;").arg(SchemaVersion);
    if (!db.exec(ddl.toUtf8().constData())) {
        const QString error = db.errorText();
        db.close();
        QFile::remove(path);  // ours, half made
        return DbResult::failure(QStringLiteral("Не удалось создать базу данных «%1»: %2")
                                     .arg(QDir::toNativeSeparators(path), error));
    }
    return {};
}

DbResult CheckRecordDatabase(const QString &path)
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
                .arg(QDir::toNativeSeparators(path)));
    return {};
}

DbResult ListTitles(const QString &table, QStringList &titles)
{
    if (auto r = checkTable(table); !r)
        return r;
    const QString path = databasePath();
    Database db;
    if (auto r = openDatabase(db, path); !r)
        return r;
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

DbResult ReadRecordText(const QString &table, const QString &title, std::optional<QString> &text)
{
    text.reset();
    Database db;
    if (auto r = openFor(db, table); !r)
        return r;
    qint64 rowid = 0;
    return findFirst(db, databasePath(), table, title, rowid, &text);
}

DbResult InsertRecord(const QString &table, const QString &title, const QString &text)
{
    Database db;
    if (auto r = openFor(db, table); !r)
        return r;
    return run(db, table, InsertSql, [&](Statement &st) {
        st.bind(1, title);
        st.bind(2, text);
    });
}

DbResult UpdateRecord(const QString &table, const QString &title, const QString &newTitle,
                      const QString &newText)
{
    Database db;
    qint64 rowid = 0;
    if (auto r = openFor(db, table); !r)
        return r;
    if (auto r = findExisting(db, table, title, rowid); !r)
        return r;
    return run(db, table, QStringLiteral("UPDATE %1 SET Name = ?1, Ref = ?2 WHERE rowid = ?3"),
               [&](Statement &st) {
                   st.bind(1, newTitle);
                   st.bind(2, newText);
                   st.bind(3, rowid);
               });
}

DbResult DeleteRecord(const QString &table, const QString &title)
{
    Database db;
    qint64 rowid = 0;
    if (auto r = openFor(db, table); !r)
        return r;
    if (auto r = findExisting(db, table, title, rowid); !r)
        return r;
    return run(db, table, DeleteSql, [&](Statement &st) { st.bind(1, rowid); });
}

DbResult MoveRecord(const QString &fromTable, const QString &toTable, const QString &title,
                    const QString &text)
{
    if (auto r = checkTable(toTable); !r)
        return r;
    Database db;
    if (auto r = openFor(db, fromTable); !r)
        return r;
    if (!db.exec("BEGIN IMMEDIATE"))
        return failure(db, databasePath());
    qint64 rowid = 0;
    DbResult r = findExisting(db, fromTable, title, rowid);
    if (r)
        r = run(db, toTable, InsertSql, [&](Statement &st) {
            st.bind(1, title);
            st.bind(2, text);
        });
    if (r)
        r = run(db, fromTable, DeleteSql, [&](Statement &st) { st.bind(1, rowid); });
    if (r && !db.exec("COMMIT"))
        r = failure(db, databasePath(), toTable);
    if (!r)
        db.exec("ROLLBACK");  // the record stays where it was
    return r;
}

bool RecordExists(const QString &table, const QString &title)
{
    if (!checkTable(table))
        return false;
    // Blanks (spaces only) around the title do not count.
    qsizetype b = 0, e = title.size();
    while (b < e && title.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && title.at(e - 1) == QLatin1Char(' '))
        --e;
    Database db;
    if (!openDatabase(db, databasePath()))
        return false;
    qint64 rowid = 0;
    if (!findFirst(db, databasePath(), table, title.mid(b, e - b), rowid))
        return false;
    return rowid != 0;  // a record with a null Ref exists too
}

struct RecordLookup::Impl {
    Database db;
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
    if (auto r = openDatabase(d->db, path, true); !r)
        return r;
    // One read transaction for all the look-ups: without it every look-up
    // takes and drops the file lock and checks the schema afresh. It ends when
    // the connection closes.
    if (!d->db.exec("BEGIN"))
        return failure(d->db, path);
    d->isOpen = true;
    return {};
}

bool RecordLookup::exists(const QString &table, const QString &title)
{
    if (!d->isOpen || !checkTable(table))
        return false;
    qsizetype b = 0, e = title.size();
    while (b < e && title.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && title.at(e - 1) == QLatin1Char(' '))
        --e;
    auto &st = d->queries[table];
    if (!st) {
        st = std::make_unique<Statement>(
            d->db, QStringLiteral("SELECT rowid FROM %1 WHERE Name = ?1 COLLATE %2 "
                                  "ORDER BY rowid LIMIT 1")
                       .arg(quotedName(table), QLatin1String(sql::TitleCollation)));
    }
    if (!st->isValid())
        return false;
    st->reset();
    st->bind(1, title.mid(b, e - b));
    return st->step() == SQLITE_ROW;
}

struct RecordBatch::Impl {
    Database db;
    QString path;
    bool inTransaction = false;
    std::map<QString, std::unique_ptr<Statement>> inserts;
};

RecordBatch::RecordBatch() : d(std::make_unique<Impl>()) {}

RecordBatch::~RecordBatch() { rollback(); }

DbResult RecordBatch::open(const QString &path)
{
    rollback();
    d->path = path;
    if (auto r = openDatabase(d->db, path); !r)
        return r;
    if (!d->db.exec("BEGIN IMMEDIATE"))
        return failure(d->db, path);
    d->inTransaction = true;
    return {};
}

DbResult RecordBatch::insert(const QString &table, const QString &title, const QString &text)
{
    if (auto r = checkTable(table); !r)
        return r;
    if (!d->inTransaction)
        return DbResult::failure(QStringLiteral("База данных не открыта."));
    auto &st = d->inserts[table];
    if (!st) {
        st = std::make_unique<Statement>(
            d->db, InsertSql.arg(quotedName(table)));
    }
    if (!st->isValid()) {
        DbResult r = failure(d->db, d->path, table);
        st.reset();
        return r;
    }
    st->bind(1, title);
    st->bind(2, text);
    const int rc = st->step();
    st->reset();
    // A failed insert (a title too long) aborts only itself, not the batch.
    return rc == SQLITE_DONE ? DbResult{} : failure(d->db, d->path, table);
}

DbResult RecordBatch::commit()
{
    if (!d->inTransaction)
        return DbResult::failure(QStringLiteral("База данных не открыта."));
    d->inserts.clear();
    if (!d->db.exec("COMMIT")) {
        DbResult r = failure(d->db, d->path);
        rollback();
        return r;
    }
    d->inTransaction = false;
    d->db.close();
    return {};
}

void RecordBatch::rollback()
{
    d->inserts.clear();
    if (d->inTransaction)
        d->db.exec("ROLLBACK");
    d->inTransaction = false;
    d->db.close();
}

}  // namespace qv
