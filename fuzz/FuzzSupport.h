#pragma once

// What the fuzz targets share: one program folder for the whole run, the input
// put there as a file, and a check that names the property it found broken.
#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {

// The run's program folder; app().programDir points at it after every call.
// It lies in memory where it can: settings are saved with a sync to disk, and
// on a disk that would be most of each run.
inline QString programDir()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/qv-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/qv-fuzz-XXXXXX"));
    resetAppState(dir.path() + QLatin1Char('/'));
    return app().programDir;
}

// The catalogue in the run's program folder (its file not made yet).
inline Catalogue &catalogue()
{
    static Catalogue c(programDir() + QStringLiteral("Quirkvale.dat"));
    return c;
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the whole file at path, making its folder; false when that failed.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A broken property ends the run like a crash, so libFuzzer keeps the input.
inline void check(bool ok, const char *property)
{
    if (ok)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

}  // namespace qv::fuzz
