#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Base64 with "-" for value 63 (no "/"), so an encoded title can name a file.
QString EncodeBase64Bytes(QByteArrayView bytes);
QByteArray DecodeBase64Bytes(QStringView text);
QString EncodeBase64(QStringView text);  // through the ANSI code page
QString DecodeBase64(QStringView text);

inline const QString StoredTextMarker = QStringLiteral("!Base64!");
QString EncodeStoredText(QStringView text);  // "!Base64!" + EncodeBase64(text)
QString DecodeStoredText(const QString &text);

}  // namespace qv
