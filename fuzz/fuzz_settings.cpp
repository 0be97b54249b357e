// Any bytes as a settings file: reads follow the rules, writes keep the file whole.
#include "core/AppState.h"
#include "core/Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    qv::resetAppState(dir.path());
    const QString path = dir.filePath(QStringLiteral("Options.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    for (const char *key : {"RunCount", "TraspLevel", "Lang", "a", ""}) {
        const QString value = qv::ReadOption(QString::fromLatin1(key), QStringLiteral("d"));
        if (value.size() > 254)
            __builtin_trap();
        qv::iniInt16(value);
        qv::iniTruth(value);
    }
    qv::WriteOption(QStringLiteral("RunCount"), QStringLiteral("7"));
    if (qv::ReadOption(QStringLiteral("RunCount"), QString()) != QStringLiteral("7"))
        __builtin_trap();  // what was just written must read back
    return 0;
}
