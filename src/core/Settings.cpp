#include "core/Settings.h"

#include "core/AppState.h"
#include "core/CodePage.h"
#include "core/DataDir.h"
#include "core/Logging.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cmath>
#include <future>
#include <limits>
#include <mutex>

namespace qv {

namespace {

constexpr int OptionChars = 254;    // a buffer of 255 with its terminator
constexpr int LanguageChars = 998;  // a buffer of 999

QString optionsPath() { return programPath(QStringLiteral("Options.ini")); }
QString languagePath() { return languageFilePath(); }
QString mainSection() { return QStringLiteral("Main"); }
QString languageSection() { return QStringLiteral("Тюлькин"); }

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The one write in the background, and the key it writes.
struct WriteBehind {
    std::mutex lock;
    std::future<void> done;
    QString key;
};

WriteBehind &writeBehind()
{
    static WriteBehind pending;
    return pending;
}

// Waits for the background write when it writes key (any key when key is null).
void waitForWriteBehind(const QString &key)
{
    WriteBehind &pending = writeBehind();
    const std::lock_guard<std::mutex> hold(pending.lock);
    if (!pending.done.valid() ||
        (!key.isNull() && key.compare(pending.key, Qt::CaseInsensitive) != 0))
        return;
    pending.done.get();
    pending.key.clear();
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// One line of the file as it was, with its own line end kept for rewriting.
struct Line {
    QByteArray raw;     // without the line end
    QByteArray ending;  // "\r\n", "\n", "\r" or empty at the end of the file
};

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        Line line{bytes.mid(start, i - start), {}};
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n') {
            line.ending = "\r\n";
            ++i;
        } else {
            line.ending = QByteArray(1, c);
        }
        lines.append(line);
        start = i + 1;
    }
    if (start < n)
        lines.append({bytes.mid(start), {}});
    return lines;
}

// The section name of a "[name]" line, or nothing.
std::optional<QString> sectionName(const QString &line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    const QStringView name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    return trimBlanks(name).toString();
}

// The key of a "key=value" line, or nothing.
std::optional<QString> keyOf(const QString &line, qsizetype *equals = nullptr)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    if (equals)
        *equals = eq;
    return trimBlanks(QStringView(line).left(eq)).toString();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file's bytes; unreadable is set when it is there but cannot be read
// (logged: a read falls back to the defaults without a word to the user).
QByteArray readFile(const QString &path, bool *exists = nullptr, bool *unreadable = nullptr)
{
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly);
    if (exists)
        *exists = ok;
    const bool there = !ok && QFileInfo::exists(path);
    if (unreadable)
        *unreadable = there;
    if (there)
        qCWarning(qvSettings) << "Cannot read" << path << ":" << file.errorString();
    return ok ? file.readAll() : QByteArray();
}

}  // namespace

QString readProfileString(const QString &path, const QString &section, const QString &key,
                          const QString &defaultValue, int maxChars)
{
    const QByteArray bytes = readFile(path);
    if (bytes.isEmpty())
        return defaultValue.left(maxChars);
    bool inSection = false;
    for (const Line &l : splitLines(bytes)) {
        const QString line = fromAnsi(l.raw);
        if (const auto name = sectionName(line)) {
            if (inSection)
                break;  // the first section of that name is the one read
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        qsizetype eq = -1;
        const auto k = keyOf(line, &eq);
        if (!k || !sameName(*k, key))
            continue;
        QStringView value = trimBlanks(QStringView(line).mid(eq + 1));
        if (value.size() >= 2) {
            const QChar q = value.front();
            if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
                value = value.mid(1, value.size() - 2);
        }
        return value.left(maxChars).toString();
    }
    return defaultValue.left(maxChars);
}

namespace {

// Where key of section stands in lines, or where it goes.
struct KeyPlace {
    qsizetype sectionAt = -1;      // the section's header line
    qsizetype lastInSection = -1;  // its last non-empty line
    qsizetype keyAt = -1;
};

KeyPlace findKey(const QList<Line> &lines, const QString &section, const QString &key)
{
    KeyPlace place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = fromAnsi(lines.at(i).raw);
        if (const auto name = sectionName(line)) {
            if (place.sectionAt >= 0)
                break;
            if (sameName(*name, section))
                place.sectionAt = place.lastInSection = i;
            continue;
        }
        if (place.sectionAt < 0)
            continue;
        if (!trimBlanks(line).isEmpty())
            place.lastInSection = i;
        const auto k = keyOf(line);
        if (k && sameName(*k, key)) {
            place.keyAt = i;
            break;
        }
    }
    return place;
}

}  // namespace

bool writeProfileString(const QString &path, const QString &section, const QString &key,
                        const QString &value)
{
    bool exists = false;
    bool unreadable = false;
    const QByteArray bytes = readFile(path, &exists, &unreadable);
    if (unreadable)  // written anew it would lose every other key
        return false;
    QList<Line> lines = splitLines(bytes);
    const QByteArray entry = toAnsi(QString(key + QLatin1Char('=') + value));

    const KeyPlace place = findKey(lines, section, key);
    const QByteArray crlf("\r\n");
    if (place.keyAt >= 0) {
        lines[place.keyAt].raw = entry;
    } else if (place.sectionAt >= 0) {
        if (lines[place.lastInSection].ending.isEmpty())
            lines[place.lastInSection].ending = crlf;
        lines.insert(place.lastInSection + 1, {entry, crlf});
    } else {
        if (!lines.isEmpty() && lines.last().ending.isEmpty())
            lines.last().ending = crlf;
        lines.append({toAnsi(QString(QLatin1Char('[') + section + QLatin1Char(']'))), crlf});
        lines.append({entry, crlf});
    }

    QByteArray out;
    out.reserve(bytes.size() + entry.size() + 16);
    for (const Line &l : lines)
        out += l.raw + l.ending;

    // A read-only file stays as it is, also for a user whom the system would
    // let replace it (the rename below does not ask the file).
    const QFileInfo info(path);
    if (exists && !info.permission(QFile::WriteOwner))
        return false;
    // Written beside and renamed over, so a failed write leaves the old file.
    return writeWholeFile(path, out);
}

QString readOption(const QString &key, const QString &defaultValue)
{
    waitForWriteBehind(key);
    return readProfileString(optionsPath(), mainSection(), key, defaultValue, OptionChars);
}

bool writeOption(const QString &key, const QString &value)
{
    finishOptionWrites();  // each write reads the file the one before left
    return writeProfileString(optionsPath(), mainSection(), key, value);
}

void writeOptionOrWarn(const QString &key, const QString &value)
{
    if (!writeOption(key, value))
        qCWarning(qvSettings).noquote() << "The option" << key << "could not be written to"
                                        << QDir::toNativeSeparators(optionsPath());
}

void writeOptionBehind(const QString &key, const QString &value)
{
    finishOptionWrites();
    WriteBehind &pending = writeBehind();
    const std::lock_guard<std::mutex> hold(pending.lock);
    pending.key = key;
    pending.done = std::async(std::launch::async, [path = optionsPath(), key, value] {
        if (!writeProfileString(path, mainSection(), key, value))
            qCWarning(qvSettings).noquote() << "The option" << key << "could not be written to"
                                            << QDir::toNativeSeparators(path);
    });
}

void finishOptionWrites() { waitForWriteBehind(QString()); }

QString readLanguageString(const QString &key, const QString &defaultValue)
{
    return readProfileString(languagePath(), languageSection(), key, defaultValue, LanguageChars);
}

QString readIniValue(const QString &path, const QString &section, const QString &key,
                     const QString &defaultValue)
{
    return readProfileString(path, section, key, defaultValue, OptionChars);
}

namespace {
// Length of the longest numeric prefix of s at pos; the number in *value.
qsizetype numericPrefix(QStringView s, double *value)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto digit = [&](qsizetype k) { return k < n && s.at(k) >= QLatin1Char('0') && s.at(k) <= QLatin1Char('9'); };
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype intStart = i;
    while (digit(i))
        ++i;
    bool any = i > intStart;
    if (i < n && s.at(i) == QLatin1Char('.')) {
        const qsizetype fracStart = i + 1;
        qsizetype j = fracStart;
        while (digit(j))
            ++j;
        if (j > fracStart || any) {
            any = any || j > fracStart;
            i = j;
        }
    }
    if (!any)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = s.left(i).toString().toDouble(&ok);
    *value = ok ? v : 0.0;
    return i;
}
}  // namespace

double iniNumber(const QString &text)
{
    QStringView s(text);
    while (!s.isEmpty() && s.front().isSpace())
        s = s.mid(1);
    double value = 0.0;
    return numericPrefix(s, &value) > 0 ? value : 0.0;
}

qint16 iniInt16(const QString &text)
{
    const double v = std::nearbyint(iniNumber(text));  // halves to even
    if (!(v >= std::numeric_limits<qint16>::min()))  // also NaN
        return std::numeric_limits<qint16>::min();
    if (v > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    return static_cast<qint16>(v);
}

std::optional<bool> iniTruth(const QString &text)
{
    const QStringView t = trimBlanks(text);
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double value = 0.0;
    if (!t.isEmpty() && numericPrefix(t, &value) == t.size())
        return value != 0.0;
    return std::nullopt;
}

bool iniTruthOr(const QString &text, bool fallback)
{
    return iniTruth(text).value_or(fallback);
}

}  // namespace qv
