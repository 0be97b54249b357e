#include "ui/main/SafeFileName.h"

namespace qv {

namespace {
const QString forbidden = QStringLiteral("\\/:*?\"<>|");

// The full-width form of a printable ASCII character: '?' (3F) is U+FF1F.
QChar fullWidth(QChar c) { return QChar(c.unicode() - 0x20 + 0xFF00); }
}  // namespace

QString safeFileName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!forbidden.contains(c))
            out.append(c);
    return out;
}

QString screenshotStem(const QString &title)
{
    QString stem = safeFileName(title);
    if (stem.isEmpty()) {
        stem.reserve(title.size());
        for (const QChar c : title)
            stem.append(fullWidth(c));
        return stem;
    }
    for (qsizetype i = 0; i < stem.size() && stem.at(i) == QLatin1Char('.'); ++i)
        stem[i] = fullWidth(stem.at(i));
    return stem;
}

}  // namespace qv
