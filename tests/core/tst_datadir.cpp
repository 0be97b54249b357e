#include "Fakes.h"

#include "core/CodePage.h"
#include "core/DataDir.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace qv;

class tst_DataDir : public QObject {
    Q_OBJECT

    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void choice_data()
    {
        QTest::addColumn<QStringList>("besideExecutable");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("explicitDir");
        QTest::addColumn<QString>("expected");  // "explicit", "executable" or "user"
        const QStringList catalogue{QStringLiteral("Quirkvale.dat")};
        QTest::newRow("--dir wins over a portable copy") << catalogue << false << true << "explicit";
        QTest::newRow("portable: catalogue beside") << catalogue << false << false << "executable";
        QTest::newRow("portable: options only")
            << QStringList{QStringLiteral("Options.ini")} << false << false << "executable";
        QTest::newRow("installed: nothing beside") << QStringList() << false << false << "user";
        // Only the two files that a run writes make a folder portable.
        QTest::newRow("other files beside")
            << QStringList{QStringLiteral("Language.ini"), QStringLiteral("ScreenShots/a.png"),
                           QStringLiteral("quirkvale.dat.bak")}
            << false << false << "user";
        QTest::newRow("read-only folder with a catalogue") << catalogue << true << false << "user";
    }
    void choice()
    {
        QFETCH(QStringList, besideExecutable);
        QFETCH(bool, readOnly);
        QFETCH(bool, explicitDir);
        QFETCH(QString, expected);
        if (readOnly && geteuid() == 0)
            QSKIP("root may write into any folder");
        QTemporaryDir root;
        const QString exe = root.filePath(QStringLiteral("bin"));
        const QString user = root.filePath(QStringLiteral("home/.local/share/quirkvale"));
        const QString given = root.filePath(QStringLiteral("given"));
        QVERIFY(QDir().mkpath(exe));
        for (const QString &name : besideExecutable)
            touch(exe + QLatin1Char('/') + name);
        if (readOnly)
            QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner));
        const QString chosen = chooseProgramDir(explicitDir ? given : QString(), exe, user);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString want = expected == QStringLiteral("explicit")     ? given
                             : expected == QStringLiteral("executable") ? exe
                                                                         : user;
        QCOMPARE(chosen, want);
        // Choosing creates nothing: the user's folder appears with the catalogue.
        QVERIFY(!QFileInfo::exists(user));
    }

    void explicitDirIsMadeAbsolute()
    {
        const QString cwd = QDir::currentPath();
        QCOMPARE(chooseProgramDir(QStringLiteral("eggs/../data/"), QString(), QString()),
                 QDir::cleanPath(cwd + QStringLiteral("/data")));
        QCOMPARE(chooseProgramDir(QStringLiteral("/srv/eggs/"), QStringLiteral("/usr/bin"),
                                  QStringLiteral("/home/u/.local/share/quirkvale")),
                 QStringLiteral("/srv/eggs"));
    }

    void languageFileLookup_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("caption");
        QTest::newRow("the data folder's first") << true << true << "own";
        QTest::newRow("else the installed one") << false << true << "shared";
        QTest::newRow("neither") << false << false << "";
        QTest::newRow("only the data folder's") << true << false << "own";
    }
    void languageFileLookup()
    {
        QFETCH(bool, own);
        QFETCH(bool, shared);
        QFETCH(QString, caption);
        test::TempProgramDir dir;
        QTemporaryDir installed;
        app().sharedDataDir = installed.path();
        const QByteArray section = toAnsi(QStringLiteral("[Тюлькин]\r\n"));
        if (own)
            dir.write(QStringLiteral("Language.ini"), section + "Caption=own\r\n");
        if (shared) {
            QFile f(installed.filePath(QStringLiteral("Language.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(section + "Caption=shared\r\n");
        }
        QCOMPARE(readLanguageString(QStringLiteral("Caption"), QString()), caption);
    }
};

QTEST_GUILESS_MAIN(tst_DataDir)
#include "tst_datadir.moc"
