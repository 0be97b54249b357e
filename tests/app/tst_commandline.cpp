#include "Fakes.h"

#include "app/CommandLine.h"

#include <QTest>

using namespace qv;
using Action = CommandLine::Action;

Q_DECLARE_METATYPE(CommandLine::Action)

class tst_CommandLine : public QObject {
    Q_OBJECT

private slots:
    void parsing_data()
    {
        QTest::addColumn<QStringList>("arguments");  // after the program name
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << QStringList() << Action::Run << "" << "";
        QTest::newRow("--dir DIR") << QStringList{"--dir", "/srv/eggs"} << Action::Run
                                   << "/srv/eggs" << "";
        QTest::newRow("--dir=DIR") << QStringList{"--dir=my eggs"} << Action::Run << "my eggs"
                                   << "";
        QTest::newRow("--help") << QStringList{"--help"} << Action::Help << "" << "";
        QTest::newRow("-h after --dir") << QStringList{"--dir", "x", "-h"} << Action::Help << "x"
                                        << "";
        QTest::newRow("--version") << QStringList{"--version"} << Action::Version << "" << "";
        QTest::newRow("--find QUERY") << QStringList{"--dir", "d", "--find", "--dir x"}
                                      << Action::Find << "d" << "";
        QTest::newRow("--find without words")
            << QStringList{"--find"} << Action::Error << ""
            << "option --find needs the words to search for";
        QTest::newRow("Qt's options pass")
            << QStringList{"-style", "fusion", "--dir", "d", "-reverse", "-platform=offscreen"}
            << Action::Run << "d" << "";
        QTest::newRow("unknown long option")
            << QStringList{"--bogus"} << Action::Error << "" << "unknown option --bogus";
        QTest::newRow("unknown short option")
            << QStringList{"-x"} << Action::Error << "" << "unknown option -x";
        QTest::newRow("unknown before --help")
            << QStringList{"--bogus", "--help"} << Action::Error << "" << "unknown option --bogus";
        QTest::newRow("--dir without a folder")
            << QStringList{"--dir"} << Action::Error << "" << "option --dir needs a folder";
        QTest::newRow("--dir= empty")
            << QStringList{"--dir="} << Action::Error << "" << "option --dir needs a folder";
        QTest::newRow("--dir then an empty folder")
            << QStringList{"--dir", ""} << Action::Error << "" << "option --dir needs a folder";
        QTest::newRow("Qt option without its value")
            << QStringList{"-style"} << Action::Error << "" << "option -style needs a value";
        QTest::newRow("a stray argument")
            << QStringList{"eggs.dat"} << Action::Error << "" << "unexpected argument eggs.dat";
    }
    void parsing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, dir);
        QFETCH(QString, error);
        const CommandLine command = parseCommandLine(QStringList{"quirkvale"} + arguments);
        QCOMPARE(command.action, action);
        QCOMPARE(command.dir, dir);
        QCOMPARE(command.error, error);
    }

    void answersAndExitStatus()
    {
        CommandLine command;
        command.action = Action::Version;
        QCOMPARE(answerCommandLine(command), 0);
        // The version comes from the build's project version.
        QCOMPARE(versionText(), QStringLiteral("Quirkvale ") + test::versionFull());
        command.action = Action::Help;
        QCOMPARE(answerCommandLine(command), 0);
        QVERIFY(usageText().contains(QStringLiteral("--dir DIR")));
        command.action = Action::Error;
        QCOMPARE(answerCommandLine(command), 2);
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
