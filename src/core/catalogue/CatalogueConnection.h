#pragma once

// How the catalogue's operations reach the file: one connection kept between
// them, opened afresh when the file at the path is another one.

#include "core/Sqlite.h"
#include "core/catalogue/DbResult.h"

#include <QtGlobal>

#include <atomic>
#include <optional>

namespace qv::catalogue {

// Opens the existing file at path as every operation does: SQLite's file
// lock waited for a while, and the program's title and sort key functions
// registered (see TitleKey.h, TitleOrder.h).
DbResult openFile(sql::Database &db, const QString &path, bool readOnly = false);

// The file at a path as the system knows it: a file put in its place under
// the same name is another file.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The connection the single record operations share. Opening the file means
// reading its schema (the nine tables with their title keys and the text
// index's triggers), about a millisecond: at every selection in the list that
// would be most of the work. Between operations it holds no lock and no
// transaction, so other programs find the file as if it were closed. It is
// opened afresh when the file at the path is another one (replaced, deleted)
// and after any failure.
//
// It also tells whether other connections committed to the file since it was
// last asked (SQLite's data_version, which the connection's own commits leave
// alone); a connection opened afresh in between may have missed commits, so
// it counts as a change.
class KeptConnection {
public:
    explicit KeptConnection(const QString &path) : m_path(path) {}
    Q_DISABLE_COPY_MOVE(KeptConnection)

private:
    friend class ConnectionUse;
    const QString m_path;
    sql::Database m_db;
    std::optional<FileIdentity> m_identity;
    qint64 m_dataVersion = -1;  // as last looked at, or as opened
    bool m_openedBefore = false;
    bool m_reopened = false;  // since the last look
    std::atomic<bool> m_held = false;  // only its holder touches the rest
};

// One operation's hold on the file: the kept connection, or one of its own
// while another thread holds that. On leaving, a transaction the operation
// left open is rolled back, and a kept connection that failed is closed.
class ConnectionUse {
public:
    explicit ConnectionUse(KeptConnection &kept) : m_kept(kept) {}
    ~ConnectionUse() { release(); }
    Q_DISABLE_COPY_MOVE(ConnectionUse)

    DbResult open();
    sql::Database &db() { return *m_db; }
    // Whether another connection committed to the file since the last call;
    // on a connection of its own (another thread holds the kept one) nothing
    // can be told, and the next call on the kept one tells it.
    DbResult changedElsewhere(bool &changed);
    const QString &path() const { return m_kept.m_path; }

private:
    void release();

    KeptConnection &m_kept;
    sql::Database *m_db = nullptr;
    sql::Database m_own;
};

}  // namespace qv::catalogue
