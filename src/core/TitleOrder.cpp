#include "core/TitleOrder.h"

#include "core/Sqlite.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <mutex>

namespace qv {

namespace {

QLocale collationLocale(const QLocale &locale)
{
    // The C locale has no collation of its own (QCollator falls back to code
    // points there, and its keys then keep letter case); the root order stands in.
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

quint32 fnv1a(const QByteArray &bytes)
{
    quint32 h = 2166136261u;
    for (const char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

}  // namespace

TitleOrder::TitleOrder(const QLocale &locale)
{
    // The collator QCollator makes for a locale, ignoring letter case: the
    // same locale name, normalization on, secondary strength, numbers as
    // text and punctuation counted.
    const QByteArray name = collationLocale(locale).bcp47Name().toLatin1().replace('-', '_');
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        m_collator = nullptr;  // as QCollator then: every title sorts equal
    } else {
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        status = U_ZERO_ERROR;
        ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        status = U_ZERO_ERROR;
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        status = U_ZERO_ERROR;
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }

    // Whatever decides the keys goes into the tag: the rules' version and
    // the locale they came from.
    QByteArray identity("quirkvale title order 1");
    if (m_collator) {
        UVersionInfo version;
        ucol_getVersion(m_collator, version);
        identity += QByteArray(reinterpret_cast<const char *>(version), sizeof version);
        status = U_ZERO_ERROR;
        identity += '\0';
        identity += ucol_getLocaleByType(m_collator, ULOC_ACTUAL_LOCALE, &status);
    }
    const quint32 h = fnv1a(identity);
    m_tag = QByteArray(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        m_tag[i] = char(h >> (24 - 8 * i));
    if (quint8(m_tag[0]) == 0xff)  // leaves room for tagEnd()
        m_tag[0] = char(0xfe);
    m_tagEnd = m_tag;
    for (qsizetype i = 3; i >= 0; --i) {
        m_tagEnd[i] = char(quint8(m_tagEnd[i]) + 1);
        if (m_tagEnd[i] != 0)
            break;
    }
}

TitleOrder::~TitleOrder()
{
    if (m_collator)
        ucol_close(m_collator);
}

std::shared_ptr<const TitleOrder> TitleOrder::current()
{
    static std::mutex lock;
    static std::shared_ptr<const TitleOrder> order;
    static QString madeFor;
    const QLocale locale;
    const QString name = locale.language() == QLocale::C ? QString() : locale.bcp47Name();
    const std::lock_guard<std::mutex> guard(lock);
    if (!order || name != madeFor) {
        order = std::make_shared<const TitleOrder>(locale);
        madeFor = name;
    }
    return order;
}

int TitleOrder::compare(QStringView a, QStringView b) const
{
    if (!m_collator)
        return 0;
    return ucol_strcoll(m_collator, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
}

QByteArray TitleOrder::key(QStringView title) const
{
    QByteArray out = m_tag;
    if (!m_collator)
        return out;
    const auto *text = reinterpret_cast<const UChar *>(title.utf16());
    const auto length = int32_t(title.size());
    const qsizetype at = out.size();
    out.resize(at + 16 + 2 * title.size());
    auto room = int32_t(out.size() - at);
    int32_t size = ucol_getSortKey(m_collator, text, length,
                                   reinterpret_cast<uint8_t *>(out.data() + at), room);
    if (size > room) {
        out.resize(at + size);
        size = ucol_getSortKey(m_collator, text, length,
                               reinterpret_cast<uint8_t *>(out.data() + at), size);
    }
    // The key ends in a zero byte, its only one: without it the keys compare
    // as bytes with the shorter first, which is what SQLite does with blobs.
    out.resize(at + qMax(0, size - 1));
    return out;
}

namespace {
void sortKeyFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    const std::optional<QStringView> title = sql::textArgument(values[0]);
    if (!title) {
        sqlite3_result_null(context);
        return;
    }
    const auto *order = static_cast<std::shared_ptr<const TitleOrder> *>(sqlite3_user_data(context));
    const QByteArray key = (*order)->key(*title);
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}
}  // namespace

bool registerSortKeyFunction(sqlite3 *db, std::shared_ptr<const TitleOrder> order)
{
    auto *held = new std::shared_ptr<const TitleOrder>(std::move(order));
    // SQLite frees held itself, also when registering fails.
    return sqlite3_create_function_v2(
               db, "qv_sort_key", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, held,
               sortKeyFunction, nullptr, nullptr,
               [](void *p) { delete static_cast<std::shared_ptr<const TitleOrder> *>(p); }) ==
           SQLITE_OK;
}

}  // namespace qv
