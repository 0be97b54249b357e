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

QString visibleFileName(const QString &text)
{
    QString name = safeFileName(text);
    for (qsizetype i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i)
        name[i] = fullWidth(name.at(i));
    return name;
}

QString screenshotStem(const QString &title)
{
    if (const QString stem = visibleFileName(title); !stem.isEmpty())
        return stem;
    QString stem;
    stem.reserve(title.size());
    for (const QChar c : title)
        stem.append(fullWidth(c));
    return stem;
}

}  // namespace qv
