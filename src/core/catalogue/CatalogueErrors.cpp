/*
 * Turns SQLite failures and the catalogue's own refusals into the Russian messages the windows
 * show, each naming the file with native separators. failure reads the extended code and text of
 * the last call and logs them at debug level. It then tries the primary code (extended & 0xff),
 * then SQLite's English text about a missing table or column, then whether the connection opened
 * at all, and falls back to a general message with the extended code. The other functions build
 * fixed messages; checkTable lets through only table names that categoryByTable knows.
 */
#include "core/catalogue/CatalogueErrors.h"

#include "core/Categories.h"
#include "core/Logging.h"
#include "core/Sqlite.h"
#include "core/catalogue/Catalogue.h"

#include <QDir>

#include <optional>

namespace qv::catalogue {

namespace {

// The failures SQLite names by its primary result code.
std::optional<QString> describeCode(int code, const QString &file, const QString &detail,
                                    int extended)
{
    // Only primary codes reach here; any code not listed gives nullopt, so failure goes on to look
    // at SQLite's text.
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("База данных «%1» занята другой программой. Ничего не изменено; "
                              "попробуйте ещё раз, когда она освободит файл.")
            .arg(file);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("Файл «%1» не является базой данных Quirkvale или повреждён.").arg(file);
    case SQLITE_CONSTRAINT:
        // Only the title's CHECK speaks of length(Name); any other rule of a
        // changed schema is reported as what it is.
        if (extended == SQLITE_CONSTRAINT_CHECK && detail.contains(QStringLiteral("length(Name)")))
            return titleTooLongFailure().error;
        return QStringLiteral("База данных «%1» не приняла запись: она нарушает ограничение, "
                              "заданное в самой базе.")
            .arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("База данных «%1» доступна только для чтения: изменения не сохранены.")
            .arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Недостаточно места на диске для базы данных «%1».").arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("Ошибка чтения или записи файла базы данных «%1».").arg(file);
    case SQLITE_NOMEM:
        return QStringLiteral("Недостаточно памяти для работы с базой данных «%1».").arg(file);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Нет доступа к базе данных «%1».").arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Не удалось открыть базу данных «%1».").arg(file);
    default:
        return std::nullopt;
    }
}

}  // namespace

// On Windows "C:/data/Quirkvale.dat" becomes "C:\data\Quirkvale.dat"; on other systems the path is
// returned unchanged.
QString nativeFileName(const QString &path) { return QDir::toNativeSeparators(path); }

DbResult failure(const sql::Database &db, const QString &path, const QString &table)
{
    const QString file = nativeFileName(path);
    const int extended = db.errorCode();
    const QString detail = db.errorText();
    // The user sees the Russian text; what SQLite said stays for whoever
    // looks into a report.
    qCDebug(qvCatalogue) << "SQLite" << extended << detail << "on" << path << table;
    // Example: SQLITE_CONSTRAINT_CHECK is 275, and 275 & 0xff is 19, SQLITE_CONSTRAINT; the full
    // extended code is passed along too, because it alone selects the title-length message.
    if (const std::optional<QString> text = describeCode(extended & 0xff, file, detail, extended))
        return DbResult::failure(*text);
    // Only codes outside the switch get here, such as SQLITE_ERROR from preparing a statement on a
    // missing table; table is empty when the caller gave none.
    if (detail.startsWith(QStringLiteral("no such table")))
        return DbResult::failure(
            QStringLiteral("В базе данных «%1» нет раздела «%2».").arg(file, table));
    if (detail.startsWith(QStringLiteral("no such column")) ||
        detail.startsWith(QStringLiteral("table ")))
        return DbResult::failure(
            QStringLiteral("Раздел «%2» базы данных «%1» устроен не так, как ожидает программа.")
                .arg(file, table));
    // With no handle the file never opened, so there is no table or column to blame.
    if (!db.handle())
        return DbResult::failure(QStringLiteral("Не удалось открыть базу данных «%1».").arg(file));
    // The extended code is shown so that a report names it.
    return DbResult::failure(
        QStringLiteral("Ошибка базы данных «%1» (код %2).").arg(file).arg(extended));
}

DbResult checkTable(const QString &table)
{
    // This is the check that keeps the table names spliced into SQL to the nine the program knows.
    if (categoryByTable(table))
        return {};
    return DbResult::failure(QStringLiteral("Неизвестный раздел «%1».").arg(table));
}

DbResult fileNotFound(const QString &path)
{
    return DbResult::failure(QStringLiteral("Не удалось открыть базу данных «%1»: файл не найден.")
                                 .arg(nativeFileName(path)));
}

DbResult notACatalogue(const QString &path)
{
    return DbResult::failure(
        QStringLiteral("Файл «%1» не является базой данных Quirkvale или повреждён.")
            .arg(nativeFileName(path)));
}

DbResult alreadyExists(const QString &path)
{
    return DbResult::failure(QStringLiteral("Файл «%1» уже существует и не будет перезаписан.")
                                 .arg(nativeFileName(path)));
}

DbResult cannotCreate(const QString &path)
{
    return DbResult::failure(
        QStringLiteral("Не удалось создать базу данных «%1». Проверьте, что папка доступна "
                       "для записи и на диске есть место.")
            .arg(nativeFileName(path)));
}

DbResult notFound(const QString &title)
{
    return DbResult::failure(
        QStringLiteral("Запись «%1» не найдена в базе: возможно, её уже удалили.").arg(title));
}

// MaxTitleLength is the same bound that the Name column's CHECK keeps in a file the program
// creates.
DbResult titleTooLongFailure()
{
    return DbResult::failure(
        QStringLiteral("Название записи не может быть длиннее %1 символов.").arg(MaxTitleLength));
}

DbResult notOpen() { return DbResult::failure(QStringLiteral("База данных не открыта.")); }

}  // namespace qv::catalogue
