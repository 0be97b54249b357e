#include "ui/main/TitleListCache.h"

#include "core/AppState.h"
#include "core/TitleOrder.h"
#include "ui/main/TitleList.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include <cstring>
#include <limits>

namespace qv::TitleListCache {

namespace {

// The format's name and version. Numbers are in the machine's byte order:
// the file never leaves it, and one from another order fails this check.
constexpr char Magic[8] = {'Q', 'V', 'T', 'L', 'S', 'T', '0', '1'};
constexpr quint32 ByteOrderMark = 0x01020304;
// Larger than any list the catalogue can hold (four million titles of 50
// characters): a bigger file is not ours.
constexpr qint64 MaxFileSize = qint64(1) << 30;

// What the titles' order depends on besides the catalogue.
QByteArray orderName(const TitleList &list)
{
    return list.order().tag() + QLocale().name().toUtf8();
}

void put(QByteArray &out, quint32 n) { out.append(reinterpret_cast<const char *>(&n), sizeof n); }
void putBytes(QByteArray &out, QByteArrayView bytes)
{
    put(out, quint32(bytes.size()));
    out.append(bytes);
}

// Reads the file's fields in turn; every read past its end fails, and so
// does every later one.
class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_data.size(); }
    // Skips the zero byte that puts the next field at an even place.
    void alignToUnits()
    {
        if (m_at % 2 && take(1) != QByteArrayView("\0", 1))
            m_ok = false;
    }

    QByteArrayView take(qint64 size)
    {
        if (!m_ok || size < 0 || size > m_data.size() - m_at) {
            m_ok = false;
            return {};
        }
        const QByteArrayView out = m_data.sliced(m_at, size);
        m_at += size;
        return out;
    }
    quint32 number()
    {
        quint32 n = 0;
        const QByteArrayView bytes = take(sizeof n);
        if (m_ok)
            std::memcpy(&n, bytes.data(), sizeof n);
        return n;
    }
    QByteArrayView bytes() { return take(number()); }

private:
    QByteArrayView m_data;
    qint64 m_at = 0;
    bool m_ok = true;
};

}  // namespace

QString path() { return programPath(QStringLiteral("TitleCache.bin")); }

// Layout: the magic, the byte order mark, the table, the order's name and the
// version (each a length and its bytes), the number of titles, then each
// title's length in UTF-16 units, then, from an even place, all their units
// one after another.
QByteArray encode(const QString &table, const QByteArray &version, const TitleList &list)
{
    if (version.isEmpty())
        return {};
    const int count = list.count();
    qsizetype units = 0;
    for (int row = 0; row < count; ++row) {
        const qsizetype length = list.titleView(row).size();
        if (length > std::numeric_limits<quint16>::max())
            return {};
        units += length;
    }
    QByteArray out;
    out.reserve(128 + table.size() * 2 + version.size() + qsizetype(count) * 2 + units * 2);
    out.append(Magic, sizeof Magic);
    put(out, ByteOrderMark);
    putBytes(out, QByteArrayView(reinterpret_cast<const char *>(table.utf16()), table.size() * 2));
    putBytes(out, orderName(list));
    putBytes(out, version);
    put(out, quint32(count));
    for (int row = 0; row < count; ++row) {
        const auto length = quint16(list.titleView(row).size());
        out.append(reinterpret_cast<const char *>(&length), sizeof length);
    }
    if (out.size() % 2)  // the titles' units lie at even places
        out.append('\0');
    for (int row = 0; row < count; ++row) {
        const QStringView title = list.titleView(row);
        out.append(reinterpret_cast<const char *>(title.utf16()), title.size() * 2);
    }
    return out;
}

bool read(const QString &file, const QString &table, const QByteArray &version, TitleList &list)
{
    if (version.isEmpty() || list.count() != 0)
        return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > MaxFileSize)
        return false;
    const QByteArray data = in.readAll();
    Reader reader(data);
    if (reader.take(sizeof Magic) != QByteArrayView(Magic, sizeof Magic) ||
        reader.number() != ByteOrderMark)
        return false;
    const QByteArrayView tableName = reader.bytes();
    if (tableName != QByteArrayView(reinterpret_cast<const char *>(table.utf16()), table.size() * 2) ||
        reader.bytes() != orderName(list) || reader.bytes() != version)
        return false;
    const quint32 count = reader.number();
    const QByteArrayView lengths = reader.take(qint64(count) * 2);
    if (!reader.ok())
        return false;
    qint64 units = 0;
    for (quint32 i = 0; i < count; ++i) {
        quint16 length;
        std::memcpy(&length, lengths.data() + i * 2, sizeof length);
        units += length;
    }
    reader.alignToUnits();
    const QByteArrayView text = reader.take(units * 2);
    if (!reader.ok() || !reader.atEnd())
        return false;
    list.reserve(count, size_t(units));
    // The buffer is aligned and the units lie at an even place in it.
    const auto *at = reinterpret_cast<const char16_t *>(text.data());
    for (quint32 i = 0; i < count; ++i) {
        quint16 length;
        std::memcpy(&length, lengths.data() + i * 2, sizeof length);
        list.appendInOrder(QStringView(at, length));
        at += length;
    }
    return true;
}

bool write(const QString &file, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

}  // namespace qv::TitleListCache
