#pragma once

#include <sqlite3.h>

#include <QString>
#include <QStringList>

namespace qv::test {

// A connection to the catalogue as any other SQLite client has it: nothing
// registered.
class PlainClient {
public:
    explicit PlainClient(const QString &path, bool create = false)
    {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        ok = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) == SQLITE_OK;
    }
    ~PlainClient() { sqlite3_close(db); }
    PlainClient(const PlainClient &) = delete;
    PlainClient &operator=(const PlainClient &) = delete;

    // Empty when the statements ran, else SQLite's message.
    QString exec(const QString &sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return QString();
        const QString text = QString::fromUtf8(message ? message : "failed");
        sqlite3_free(message);
        return text;
    }
    // The rows of a query, each row's columns joined by "|" (NULL as "<null>").
    QStringList rows(const QString &sql)
    {
        QStringList out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)))};
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                columns.append(sqlite3_column_type(st, i) == SQLITE_NULL
                                   ? QStringLiteral("<null>")
                                   : QString::fromUtf8(reinterpret_cast<const char *>(
                                         sqlite3_column_text(st, i))));
            out.append(columns.join(QLatin1Char('|')));
        }
        if (rc != SQLITE_DONE)
            out.append(QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_finalize(st);
        return out;
    }

    sqlite3 *db = nullptr;
    bool ok = false;
};

}  // namespace qv::test
