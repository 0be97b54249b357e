#include "app/CommandLine.h"

#include "core/AppState.h"

#include <cstdio>

namespace qv {

namespace {

// Qt's own options, which QApplication takes out of the command line itself;
// the first group takes a value.
const QStringList QtValueOptions = {
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"), QStringLiteral("session"),
    QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("display"),
    QStringLiteral("geometry")};
const QStringList QtFlagOptions = {QStringLiteral("reverse"), QStringLiteral("widgetcount")};

CommandLine failed(const QString &error)
{
    CommandLine command;
    command.action = CommandLine::Action::Error;
    command.error = error;
    return command;
}

}  // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine command;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            command.action = CommandLine::Action::Help;
            return command;
        }
        if (arg == QStringLiteral("--version")) {
            command.action = CommandLine::Action::Version;
            return command;
        }
        if (arg == QStringLiteral("--dir")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return failed(QStringLiteral("option --dir needs a folder"));
            command.dir = arguments.at(++i);
            continue;
        }
        if (arg == QStringLiteral("--find")) {
            if (i + 1 >= arguments.size())
                return failed(QStringLiteral("option --find needs the words to search for"));
            command.action = CommandLine::Action::Find;
            command.query = arguments.at(++i);
            continue;
        }
        if (arg.startsWith(QStringLiteral("--dir="))) {
            command.dir = arg.mid(6);
            if (command.dir.isEmpty())
                return failed(QStringLiteral("option --dir needs a folder"));
            continue;
        }
        // Qt accepts its options with one dash or two.
        const QString name = arg.startsWith(QStringLiteral("--")) ? arg.mid(2)
                             : arg.startsWith(QLatin1Char('-'))   ? arg.mid(1)
                                                                  : QString();
        const QString bare = name.section(QLatin1Char('='), 0, 0);
        if (QtFlagOptions.contains(name))
            continue;
        if (QtValueOptions.contains(bare)) {
            if (!name.contains(QLatin1Char('=')) && ++i >= arguments.size())
                return failed(QStringLiteral("option %1 needs a value").arg(arg));
            continue;
        }
        if (arg.startsWith(QLatin1Char('-')))
            return failed(QStringLiteral("unknown option %1").arg(arg));
        return failed(QStringLiteral("unexpected argument %1").arg(arg));
    }
    return command;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: quirkvale [--dir DIR] [--find QUERY]\n"
        "A catalogue of Easter eggs in programs, games, films, web sites and appliances.\n"
        "\n"
        "  --dir DIR      keep the catalogue and the settings in DIR\n"
        "  --find QUERY   print the records whose titles or texts hold the words of\n"
        "                 QUERY (table, tab, title; best first) and exit: status 0\n"
        "                 when something was found, 1 when nothing was\n"
        "  -h, --help     print this help and exit\n"
        "  --version      print the version and exit\n"
        "\n"
        "Without --dir the data live beside the executable when that folder already holds\n"
        "Quirkvale.dat or Options.ini and is writable, and otherwise in the user's data\n"
        "folder (~/.local/share/quirkvale).\n");
}

QString versionText()
{
    return QStringLiteral("Quirkvale %1.%2.%3")
        .arg(VersionMajor)
        .arg(VersionMinor)
        .arg(VersionRevision);
}

int answerCommandLine(const CommandLine &command)
{
    switch (command.action) {
    case CommandLine::Action::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs((versionText() + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fputs((QStringLiteral("quirkvale: ") + command.error + QLatin1Char('\n') + usageText())
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return 2;
    case CommandLine::Action::Run:
    case CommandLine::Action::Find:
        break;
    }
    return 0;
}

}  // namespace qv
