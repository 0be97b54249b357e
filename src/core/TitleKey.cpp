#include "core/TitleKey.h"

#include "core/Sqlite.h"

namespace qv {

QString titleKey(QStringView title)
{
    QString key = QLatin1String("");  // never null: an empty title is a title too
    key.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const char16_t unit = title.at(i).unicode();
        if (unit < 0x80) {  // the common case, without a table look-up
            key.append(QChar(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit));
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(c) && i + 1 < title.size() && title.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(unit, title.at(++i).unicode());
        const char32_t folded = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(folded)) {
            key.append(QChar(QChar::highSurrogate(folded)));
            key.append(QChar(QChar::lowSurrogate(folded)));
        } else {
            key.append(QChar(char16_t(folded)));
        }
    }
    return key;
}

namespace {
void titleKeyFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    const std::optional<QStringView> title = sql::textArgument(values[0]);
    if (!title) {
        sqlite3_result_null(context);
        return;
    }
    const QString key = titleKey(*title);
    sqlite3_result_text16(context, key.utf16(), int(key.size() * sizeof(char16_t)),
                          SQLITE_TRANSIENT);
}
}  // namespace

bool registerTitleKeyFunction(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "qv_title_key", 1,
                                      SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                      nullptr, titleKeyFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

}  // namespace qv
