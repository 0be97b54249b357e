/*
 * Opens the catalogue file for one operation and manages that operation's hold on the single
 * connection kept between operations. ConnectionUse::open claims the kept connection through an
 * atomic flag, or opens a connection of its own when another thread holds it. The kept connection
 * is opened afresh when it has no handle or the file's device and inode differ from those
 * recorded, and its data_version is then recorded anew for changedElsewhere. release, run by the
 * destructor, rolls back a transaction left open, closes a failed kept connection and frees the
 * flag.
 */
#include "core/catalogue/CatalogueConnection.h"

#include "core/Logging.h"
#include "core/TitleKey.h"
#include "core/TitleOrder.h"
#include "core/catalogue/CatalogueErrors.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace qv::catalogue {

namespace {

// Only a regular file that stat can read has an identity; elsewhere nullopt makes open reopen the
// kept connection on every use.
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

// -1 when it cannot be read: compared with a later reading, that is a change.
qint64 dataVersion(sql::Database &db)
{
    sql::Statement st(db, QStringLiteral("PRAGMA data_version"));
    return st.isValid() && st.step() == SQLITE_ROW ? st.integer(0) : -1;
}

}  // namespace

DbResult openFile(sql::Database &db, const QString &path, bool readOnly)
{
    if (!QFileInfo(path).isFile())
        return fileNotFound(path);
    if (!db.open(path, false, readOnly))
        return failure(db, path);
    if (!registerTitleKeyFunction(db.handle()) ||
        !registerSortKeyFunction(db.handle(), TitleOrder::current()))
        return failure(db, path);
    return {};
}

DbResult ConnectionUse::open()
{
    // exchange returns the flag's old value: true means another thread holds the kept connection,
    // so this use opens its own and leaves the kept state alone.
    if (m_kept.m_held.exchange(true, std::memory_order_acquire)) {
        m_db = &m_own;
        return openFile(m_own, m_kept.m_path);
    }
    m_db = &m_kept.m_db;  // released as held on every way out
    sql::Database &db = m_kept.m_db;
    const std::optional<FileIdentity> identity = fileIdentity(m_kept.m_path);
    if (!db.handle() || !identity || m_kept.m_identity != identity) {
        db.close();
        if (auto r = openFile(db, m_kept.m_path); !r) {
            db.close();
            return r;
        }
        m_kept.m_identity = identity;  // as seen before the opening: a swap in between shows next time
        m_kept.m_dataVersion = dataVersion(db);
        // The first opening does not count as a reopening, so only a later one reports a change.
        m_kept.m_reopened = m_kept.m_openedBefore;
        m_kept.m_openedBefore = true;
    }
    db.applyBusyTimeout();
    db.clearFailure();
    return {};
}

DbResult ConnectionUse::changedElsewhere(bool &changed)
{
    changed = false;
    if (m_db != &m_kept.m_db)
        return {};
    const qint64 version = dataVersion(*m_db);
    if (version < 0)
        return failure(*m_db, m_kept.m_path);
    // Example: version 8 recorded and 9 read now means changed; a reopening since the last call
    // counts as a change even when the two versions are equal.
    changed = m_kept.m_reopened || version != m_kept.m_dataVersion;
    m_kept.m_reopened = false;
    m_kept.m_dataVersion = version;
    return {};
}

void ConnectionUse::release()
{
    if (!m_db)
        return;
    if (m_db->handle() && !sqlite3_get_autocommit(m_db->handle()) && !m_db->exec("ROLLBACK"))
        qCWarning(qvCatalogue) << "A transaction left open on" << m_kept.m_path
                               << "could not be rolled back:" << m_db->errorText();
    if (m_db != &m_own) {
        // Closing leaves no handle, so the next open opens the file afresh.
        if (m_kept.m_db.hasFailed())
            m_kept.m_db.close();
        m_kept.m_held.store(false, std::memory_order_release);
    }
    m_db = nullptr;
}

}  // namespace qv::catalogue
