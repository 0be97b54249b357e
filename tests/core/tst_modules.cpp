#include "Fakes.h"

#include "core/Modules.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;

class tst_Modules : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setModuleDirForTests(QString()); }

    void firstFolderThatHoldsItWins()
    {
        test::TempProgramDir root;
        const QStringList dirs = {root.file(QStringLiteral("bin")), root.file(QStringLiteral("lib"))};
        const QString name = QStringLiteral("quirkvale-x.so");
        QCOMPARE(findModule(name, dirs), QString());
        root.write(QStringLiteral("lib/") + name, "module");
        QCOMPARE(findModule(name, dirs), root.file(QStringLiteral("lib/") + name));
        root.write(QStringLiteral("bin/") + name, "module");
        QCOMPARE(findModule(name, dirs), root.file(QStringLiteral("bin/") + name));
        // A folder of that name is no module.
        QDir().mkpath(root.file(QStringLiteral("other/") + name));
        QCOMPARE(findModule(name, {root.file(QStringLiteral("other"))}), QString());
    }

    // A copy installed under any prefix finds the modules installed with it,
    // and not beside the executable.
    void installedCopyFindsItsModules()
    {
        QTemporaryDir prefix;
        QProcess install;
        install.start(QStringLiteral(QV_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(QV_BUILD_DIR), QStringLiteral("--prefix"),
                       prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

        const QString bin = prefix.filePath(QStringLiteral("bin"));
        QVERIFY(QFileInfo(bin + QStringLiteral("/quirkvale")).isExecutable());
        for (const QString &name : {QStringLiteral(QV_NETWORK_MODULE), QStringLiteral(QV_MUSIC_MODULE)}) {
            const QString found = findModule(name, moduleDirs(bin));
            QVERIFY2(found.startsWith(prefix.path() + u'/'), qPrintable(name));
            QVERIFY2(!found.startsWith(bin + u'/'), qPrintable(found));
        }
    }

    void libraryWithoutTheFactoryIsRefused()
    {
        setModuleDirForTests(QStringLiteral(QV_BUILD_DIR));
        const ModuleSymbol symbol = loadModuleSymbol(QStringLiteral(QV_NETWORK_MODULE), "no_such_factory");
        QVERIFY(!symbol);
        QVERIFY2(symbol.error.contains(QStringLiteral("нет функции no_such_factory")), qPrintable(symbol.error));
    }
};

QTEST_GUILESS_MAIN(tst_Modules)
#include "tst_modules.moc"
