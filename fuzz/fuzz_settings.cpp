// Any bytes as Options.ini. Reads stay within their limit and on one line; the
// number parser agrees with the C library's; a write of one key reads back and
// leaves every other key as it read before.
#include "FuzzSupport.h"

#include "core/CodePage.h"
#include "core/Settings.h"

#include <QList>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

const QList<QString> &keys()
{
    static const QList<QString> k{QStringLiteral("RunCount"), QStringLiteral("TraspLevel"),
                                  QStringLiteral("Lang"),     QStringLiteral("OnTop"),
                                  QStringLiteral("Main"),     QStringLiteral("a"),
                                  QString()};
    return k;
}

// The C library reads the same leading number, for plain ASCII text that it
// would not read as hexadecimal, infinity or NaN, and that stays finite.
void checkNumber(const QString &value)
{
    const QByteArray ascii = value.toLatin1();
    for (const char c : ascii) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || c == 'x' || c == 'X' || c == 'i' || c == 'I' || c == 'n' || c == 'N' ||
            c == 'p' || c == 'P' || u == 0)
            return;
    }
    if (ascii.size() != value.size())
        return;
    errno = 0;
    const double expected = std::strtod(ascii.constData(), nullptr);
    if (errno == ERANGE || !std::isfinite(expected))
        return;
    qv::fuzz::check(qv::iniNumber(value) == expected, "iniNumber reads what strtod reads");
}

void checkValue(const QString &value)
{
    qv::fuzz::check(value.size() <= 254, "an option is at most 254 characters");
    qv::fuzz::check(!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')),
                    "an option is one line");
    checkNumber(value);
    const double number = qv::iniNumber(value);
    const qint16 small = qv::iniInt16(value);
    if (std::fabs(number) < 32767.0)
        qv::fuzz::check(std::fabs(small - number) <= 0.5, "iniInt16 rounds iniNumber");
    // A truth value that is not True or False is a number that fills the text.
    const std::optional<bool> truth = qv::iniTruth(value);
    const QString t = value.trimmed();
    if (truth && t.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0 &&
        t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
        qv::fuzz::check(*truth == (number != 0.0), "a numeric truth is the number's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = qv::fuzz::programDir() + QStringLiteral("Options.ini");
    if (!qv::fuzz::writeFile(path, qv::fuzz::bytesOf(data, size)))
        return 0;

    QList<QString> before;
    for (const QString &key : keys()) {
        before.append(qv::readOption(key, QStringLiteral("d")));
        checkValue(before.constLast());
    }
    if (size == 0)
        return 0;

    // The written key is picked by the first byte; the value is the input's
    // last bytes, kept off the ends by letters so that blanks and quotes there
    // stay part of it, and without line ends.
    const qsizetype which = data[0] % (keys().size() - 1);  // never the empty key
    const QString &key = keys().at(which);
    const size_t tail = size < 12 ? size : 12;
    QString value = qv::fromAnsi(QByteArrayView(reinterpret_cast<const char *>(data + size - tail),
                                                qsizetype(tail)));
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    value = QLatin1Char('v') + value + QLatin1Char('v');

    qv::fuzz::check(qv::writeOption(key, value), "the options file is written");
    for (qsizetype i = 0; i < keys().size(); ++i) {
        const QString now = qv::readOption(keys().at(i), QStringLiteral("d"));
        if (i == which)
            qv::fuzz::check(now == value, "a written option reads back");
        else
            qv::fuzz::check(now == before.at(i), "a write changes no other option");
    }
    return 0;
}
