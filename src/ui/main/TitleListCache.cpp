#include "ui/main/TitleListCache.h"

#include "core/AppState.h"
#include "core/TitleOrder.h"
#include "ui/main/TitleList.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

namespace qv::TitleListCache {

namespace {

// The format's name and version. Numbers are in the machine's byte order:
// the file never leaves it, and one from another order fails this check.
constexpr char Magic[8] = {'Q', 'V', 'T', 'L', 'S', 'T', '0', '2'};
constexpr quint32 ByteOrderMark = 0x01020304;
// Larger than any list the catalogue can hold (four million titles of 50
// characters): a bigger file is not ours.
constexpr qint64 MaxFileSize = qint64(1) << 30;
// Far longer than any table name, order name or version.
constexpr qint64 MaxFieldSize = 4096;

// What the titles' order and their lower-cased copies depend on besides the
// catalogue: the collation, the locale and the library that lowers.
QByteArray orderName(const TitleList &list)
{
    return list.order().tag() + QLocale().name().toUtf8() + ' ' + qVersion();
}

QByteArrayView bytesOf(const QString &text)
{
    return QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

bool writeField(QIODevice &out, QByteArrayView bytes)
{
    const auto size = quint32(bytes.size());
    return out.write(reinterpret_cast<const char *>(&size), sizeof size) == sizeof size &&
           out.write(bytes.data(), bytes.size()) == bytes.size();
}

// Whether the next field holds exactly bytes.
bool fieldIs(QIODevice &in, QByteArrayView bytes)
{
    quint32 size = 0;
    if (in.read(reinterpret_cast<char *>(&size), sizeof size) != sizeof size || size > MaxFieldSize)
        return false;
    return in.read(size) == bytes;
}

}  // namespace

QString path() { return programPath(QStringLiteral("TitleCache.bin")); }

// Layout: the magic, the byte order mark, the table, the order's name and
// the version (each a length and its bytes), then the list as TitleList
// packs it.
QByteArray encode(const QString &table, const QByteArray &version, const TitleList &list)
{
    if (version.isEmpty() || version.size() > MaxFieldSize)
        return {};
    QByteArray bytes;
    bytes.reserve(256 + table.size() * 2 + version.size() + list.packedSize());
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    const bool written = out.write(Magic, sizeof Magic) == sizeof Magic &&
                         out.write(reinterpret_cast<const char *>(&ByteOrderMark),
                                   sizeof ByteOrderMark) == sizeof ByteOrderMark &&
                         writeField(out, bytesOf(table)) && writeField(out, orderName(list)) &&
                         writeField(out, version) && list.writePacked(out);
    return written ? bytes : QByteArray();
}

bool read(const QString &file, const QString &table, const QByteArray &version, TitleList &list)
{
    if (version.isEmpty() || list.count() != 0)
        return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > MaxFileSize)
        return false;
    quint32 byteOrder = 0;
    return in.read(sizeof Magic) == QByteArrayView(Magic, sizeof Magic) &&
           in.read(reinterpret_cast<char *>(&byteOrder), sizeof byteOrder) == sizeof byteOrder &&
           byteOrder == ByteOrderMark && fieldIs(in, bytesOf(table)) &&
           fieldIs(in, orderName(list)) && fieldIs(in, version) && list.readPacked(in);
}

bool write(const QString &file, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

}  // namespace qv::TitleListCache
