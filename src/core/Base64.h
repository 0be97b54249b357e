#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Base64 with "-" for value 63 (no "/"), so an encoded title can name a file.
QString encodeBase64Bytes(QByteArrayView bytes);
QByteArray decodeBase64Bytes(QStringView text);
QString encodeBase64(QStringView text);  // through the ANSI code page
QString decodeBase64(QStringView text);

inline const QString StoredTextMarker = QStringLiteral("!Base64!");
QString encodeStoredText(QStringView text);  // "!Base64!" + encodeBase64(text)
QString decodeStoredText(const QString &text);

}  // namespace qv
