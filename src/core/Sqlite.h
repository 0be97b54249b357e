#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <sqlite3.h>

#include <optional>

namespace qv::sql {

// The text of an argument of a function called from SQL, nothing for NULL;
// valid until the function returns.
inline std::optional<QStringView> textArgument(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto *data = static_cast<const QChar *>(sqlite3_value_text16(value));
    return QStringView(data, sqlite3_value_bytes16(value) / 2);
}

// Thin owners of an sqlite3 connection and statement.

class Database {
public:
    Database() = default;
    ~Database() { close(); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file for reading and writing, or creates one when
    // create is set. A file another program holds locked is waited for up to
    // busyTimeoutMs() before a statement fails with SQLITE_BUSY.
    bool open(const QString &path, bool create = false, bool readOnly = false);
    void close();
    bool exec(const char *sql);
    sqlite3 *handle() const { return m_db; }
    int errorCode() const { return m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN; }
    QString errorText() const { return m_error; }
    void setError(const QString &text)
    {
        m_error = text;
        m_failed = true;
    }
    // Whether a call failed since clearFailure(), e.g. for a connection kept
    // between operations that should rather be opened afresh after a failure.
    bool hasFailed() const { return m_failed; }
    void clearFailure() { m_failed = false; }
    void applyBusyTimeout() const;

    static int busyTimeoutMs();
    // Tests shorten the wait so that a locked file fails quickly.
    static void setBusyTimeoutMs(int ms);

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
    bool m_failed = false;
};

class Statement {
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    void bind(int index, const QString &text);
    void bind(int index, qint64 value);
    void bind(int index, const QByteArray &blob);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();
    std::optional<QString> text(int column) const;  // nothing for NULL
    qint64 integer(int column) const;
    bool isNull(int column) const;
    // The value as it lies in SQLite's row: valid until the next step.
    QStringView textView(int column) const;
    QByteArrayView blobView(int column) const;

private:
    Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

}  // namespace qv::sql
