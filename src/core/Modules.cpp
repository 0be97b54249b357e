#include "core/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

namespace qv {

namespace {

struct TestDir {
    QMutex mutex;
    QString dir;
};

TestDir &testDir()
{
    static TestDir instance;
    return instance;
}

}  // namespace

QStringList moduleDirs(const QString &executableDir)
{
    // QV_MODULES_FROM_BIN comes from dist/CMakeLists.txt, so a copy installed
    // under another prefix still finds its own modules.
    return {executableDir,
            QDir::cleanPath(executableDir + QStringLiteral("/" QV_MODULES_FROM_BIN))};
}

QString findModule(const QString &fileName, const QStringList &dirs)
{
    for (const QString &dir : dirs) {
        const QFileInfo file(QDir(dir), fileName);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

void setModuleDirForTests(const QString &dir)
{
    TestDir &test = testDir();
    QMutexLocker lock(&test.mutex);
    test.dir = dir;
}

ModuleSymbol loadModuleSymbol(const QString &fileName, const char *symbol)
{
    QStringList dirs;
    {
        TestDir &test = testDir();
        QMutexLocker lock(&test.mutex);
        dirs = test.dir.isEmpty() ? moduleDirs(QCoreApplication::applicationDirPath())
                                  : QStringList{test.dir};
    }
    ModuleSymbol result;
    const QString path = findModule(fileName, dirs);
    if (path.isEmpty()) {
        result.error = QStringLiteral("файла нет ни в одной из папок: %1")
                           .arg(dirs.join(QStringLiteral(", ")));
        return result;
    }
    // Never unloaded: the library object going away leaves the module in place.
    QLibrary library(path);
    if (!library.load()) {
        result.error = library.errorString();
        return result;
    }
    result.function = library.resolve(symbol);
    if (!result.function)
        result.error = QStringLiteral("в %1 нет функции %2").arg(path, QLatin1String(symbol));
    return result;
}

}  // namespace qv
