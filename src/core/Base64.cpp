#include "core/Base64.h"

#include "core/CodePage.h"

#include <array>

namespace qv {

namespace {
constexpr char Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

// Every byte that is not an alphabet character decodes like "A".
const std::array<quint8, 256> &reverseTable()
{
    static const std::array<quint8, 256> table = [] {
        std::array<quint8, 256> t{};
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(Alphabet[i])] = static_cast<quint8>(i);
        return t;
    }();
    return table;
}
}  // namespace

QString encodeBase64Bytes(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    QByteArray out;
    out.reserve((n + 2) / 3 * 4);
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype i = 0;
    for (; i + 2 < n; i += 3) {
        out.append(Alphabet[b[i] >> 2]);
        out.append(Alphabet[((b[i] & 3) << 4) | (b[i + 1] >> 4)]);
        out.append(Alphabet[((b[i + 1] & 15) << 2) | (b[i + 2] >> 6)]);
        out.append(Alphabet[b[i + 2] & 63]);
    }
    if (n - i == 1) {
        out.append(Alphabet[b[i] >> 2]);
        out.append(Alphabet[(b[i] & 3) << 4]);
        out.append("==");
    } else if (n - i == 2) {
        out.append(Alphabet[b[i] >> 2]);
        out.append(Alphabet[((b[i] & 3) << 4) | (b[i + 1] >> 4)]);
        out.append(Alphabet[(b[i + 1] & 15) << 2]);
        out.append('=');
    }
    return QString::fromLatin1(out);
}

QByteArray decodeBase64Bytes(QStringView text)
{
    // CR LF pairs go first, then every "=" wherever it stands.
    QString cleaned = text.toString();
    cleaned.remove(QStringLiteral("\r\n"));
    cleaned.remove(QLatin1Char('='));
    const QByteArray in = toAnsi(cleaned);
    const auto &rev = reverseTable();
    const qsizetype len = in.size();
    QByteArray out;
    out.reserve(len / 4 * 3 + 2);
    auto v = [&](qsizetype i) { return rev[static_cast<unsigned char>(in.at(i))]; };
    qsizetype i = 0;
    for (; i + 3 < len; i += 4) {
        const quint8 w = v(i), x = v(i + 1), y = v(i + 2), z = v(i + 3);
        out.append(char((w << 2) | (x >> 4)));
        out.append(char(((x & 15) << 4) | (y >> 2)));
        out.append(char(((y & 3) << 6) | z));
    }
    const qsizetype r = len - i;
    if (r >= 2) {
        const quint8 w = v(i), x = v(i + 1);
        out.append(char((w << 2) | (x >> 4)));
        if (r == 3)
            out.append(char(((x & 15) << 4) | (v(i + 2) >> 2)));
    }
    return out;
}

QString encodeBase64(QStringView text) { return encodeBase64Bytes(toAnsi(text)); }

QString decodeBase64(QStringView text) { return fromAnsi(decodeBase64Bytes(text)); }

QString encodeStoredText(QStringView text) { return StoredTextMarker + encodeBase64(text); }

QString decodeStoredText(const QString &text)
{
    if (!text.startsWith(StoredTextMarker, Qt::CaseSensitive))
        return text;
    return decodeBase64(QStringView(text).mid(StoredTextMarker.size()));
}

}  // namespace qv
