#include "Fakes.h"

#include "app/CommandLine.h"

#include <QProcess>
#include <QRegularExpression>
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
        QTest::addColumn<QString>("address");
        QTest::newRow("nothing") << QStringList() << Action::Run << "" << "" << "";
        QTest::newRow("--dir DIR") << QStringList{"--dir", "/srv/eggs"} << Action::Run
                                   << "/srv/eggs" << "" << "";
        QTest::newRow("--dir=DIR") << QStringList{"--dir=my eggs"} << Action::Run << "my eggs"
                                   << "" << "";
        QTest::newRow("--help") << QStringList{"--help"} << Action::Help << "" << "" << "";
        QTest::newRow("-h after --dir") << QStringList{"--dir", "x", "-h"} << Action::Help << "x"
                                        << "" << "";
        QTest::newRow("--version") << QStringList{"--version"} << Action::Version << "" << "" << "";
        QTest::newRow("--find QUERY") << QStringList{"--dir", "d", "--find", "--dir x"}
                                      << Action::Find << "d" << "" << "";
        QTest::newRow("--find without words")
            << QStringList{"--find"} << Action::Error << ""
            << "после --find нужны слова для поиска" << "";
        QTest::newRow("Qt's options pass")
            << QStringList{"-style", "fusion", "--dir", "d", "-reverse", "-platform=offscreen"}
            << Action::Run << "d" << "" << "";
        QTest::newRow("unknown long option")
            << QStringList{"--bogus"} << Action::Error << "" << "неизвестный ключ --bogus" << "";
        QTest::newRow("unknown short option")
            << QStringList{"-x"} << Action::Error << "" << "неизвестный ключ -x" << "";
        QTest::newRow("unknown before --help")
            << QStringList{"--bogus", "--help"} << Action::Error << "" << "неизвестный ключ --bogus" << "";
        QTest::newRow("--dir without a folder")
            << QStringList{"--dir"} << Action::Error << "" << "после --dir нужна папка" << "";
        QTest::newRow("--dir= empty")
            << QStringList{"--dir="} << Action::Error << "" << "после --dir нужна папка" << "";
        QTest::newRow("--dir then an empty folder")
            << QStringList{"--dir", ""} << Action::Error << "" << "после --dir нужна папка" << "";
        QTest::newRow("Qt option without its value")
            << QStringList{"-style"} << Action::Error << "" << "после -style нужно значение" << "";
        QTest::newRow("a stray argument")
            << QStringList{"eggs.dat"} << Action::Error << "" << "лишний аргумент eggs.dat" << "";
        QTest::newRow("--update") << QStringList{"--update"} << Action::Update << "" << "" << "";
        QTest::newRow("--update ADDRESS --dir DIR")
            << QStringList{"--update", "file:///srv/eggs", "--dir", "d"} << Action::Update << "d" << "" << "file:///srv/eggs";
        QTest::newRow("--update then an option") << QStringList{"--update", "--dir", "d"} << Action::Update << "d" << "" << "";
        QTest::newRow("--update=ADDRESS") << QStringList{"--update=http://e.example/"} << Action::Update << ""
                                          << "" << "http://e.example/";
        QTest::newRow("--update with two addresses")
            << QStringList{"--update", "http://a.example/", "http://b.example/"} << Action::Error << ""
            << "лишний аргумент http://b.example/" << "";
        QTest::newRow("--find and --update")
            << QStringList{"--find", "egg", "--update"} << Action::Error << "" << "--find и --update нельзя давать вместе" << "";
    }
    void parsing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, dir);
        QFETCH(QString, error);
        QFETCH(QString, address);
        const CommandLine command = parseCommandLine(QStringList{"quirkvale"} + arguments);
        QCOMPARE(command.action, action);
        QCOMPARE(command.dir, dir);
        QCOMPARE(command.error, error);
        QCOMPARE(command.address, address);
    }

    // Only a plain start comes to the program already running on its folder;
    // whatever a command line answers or does without a window stays its own.
    void onlyThePlainStartJoinsTheRunningProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("joins");
        QTest::newRow("nothing") << QStringList() << true;
        QTest::newRow("--dir") << QStringList{"--dir", "eggs"} << true;
        QTest::newRow("Qt's options") << QStringList{"-style", "fusion"} << true;
        QTest::newRow("--find") << QStringList{"--find", "egg"} << false;
        QTest::newRow("--update") << QStringList{"--dir", "eggs", "--update"} << false;
        QTest::newRow("--help") << QStringList{"--help"} << false;
        QTest::newRow("--version") << QStringList{"--dir", "eggs", "--version"} << false;
        QTest::newRow("a wrong command line") << QStringList{"--bogus"} << false;
    }
    void onlyThePlainStartJoinsTheRunningProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, joins);
        QCOMPARE(parseCommandLine(QStringList{"quirkvale"} + arguments).joinsRunningProgram(), joins);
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
        QVERIFY(usageText().contains(QStringLiteral("--dir ПАПКА")));
        command.action = Action::Error;
        QCOMPARE(answerCommandLine(command), 2);
    }

    // What the program itself prints, help and errors alike, is in the
    // program's one language.
    void programSpeaksRussian_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{"--help"} << 0
                                << "Использование: quirkvale [--dir ПАПКА] [--find ЗАПРОС | --update [АДРЕС]]";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2
                                        << "quirkvale: неизвестный ключ --bogus";
        QTest::newRow("--dir without a folder") << QStringList{"--dir"} << 2
                                                << "quirkvale: после --dir нужна папка";
    }
    void programSpeaksRussian()
    {
        QFETCH(QStringList, arguments);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(QV_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        QFETCH(int, status);
        QCOMPARE(program.exitCode(), status);
        const QString output = QString::fromUtf8(program.readAll());
        QFETCH(QString, firstLine);
        QCOMPARE(output.section(QLatin1Char('\n'), 0, 0), firstLine);
        QVERIFY(output.contains(QStringLiteral("вывести эту справку и выйти")));
        // Latin letters only in the names of the program, its options and files.
        const QStringList names = {"quirkvale", "Quirkvale", "dir", "find", "update", "help", "version",
                                   "bogus", "dat", "Options", "ini", "local", "share", "http", "https", "file"};
        QStringList foreign;
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]+"));
        for (const QRegularExpressionMatch &m : latinWord.globalMatch(output))
            if (!names.contains(m.captured()) && m.captured() != QStringLiteral("h"))
                foreign.append(m.captured());
        QCOMPARE(foreign, QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
