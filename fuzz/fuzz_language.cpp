// Any bytes as Language.ini. Every text reads within its limit and on one
// line, and what stands outside the [Тюлькин] section, before or after the
// file, changes none of them.
#include "FuzzSupport.h"

#include "core/CodePage.h"
#include "core/Settings.h"

#include <QList>

namespace {

// A few keys of the language table, one that is also a section's name, and
// the empty key.
const QList<QString> &keys()
{
    static const QList<QString> k{QStringLiteral("Caption"),    QStringLiteral("Welcome"),
                                  QStringLiteral("Caption_f1"), QStringLiteral("AddNewField_Name"),
                                  QStringLiteral("Тюлькин"),    QString()};
    return k;
}

QList<QString> readAll()
{
    QList<QString> values;
    for (const QString &key : keys())
        values.append(qv::readLanguageString(key, QStringLiteral("d")));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = qv::fuzz::programDir() + QStringLiteral("Language.ini");
    const QByteArray bytes = qv::fuzz::bytesOf(data, size);
    if (!qv::fuzz::writeFile(path, bytes))
        return 0;
    const QList<QString> values = readAll();
    for (const QString &value : values) {
        qv::fuzz::check(value.size() <= 998, "a language text is at most 998 characters");
        qv::fuzz::check(!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')),
                        "a language text is one line");
    }

    static const QByteArray before = qv::toAnsi(QStringLiteral("[Другой]\r\nCaption=x\r\nWelcome\r\n"));
    static const QByteArray after = qv::toAnsi(QStringLiteral("\r\n[Другой]\r\nCaption_f1=y\r\n=z\r\n"));
    if (!qv::fuzz::writeFile(path, before + bytes + after))
        return 0;
    qv::fuzz::check(readAll() == values, "other sections around the file change no text");
    return 0;
}
