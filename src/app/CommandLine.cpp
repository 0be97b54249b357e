/*
 * Turns the argument list into one CommandLine and prints the answers that need no window.
 * parseCommandLine walks the arguments after the program name and returns at the first help,
 * version or error. The values of --dir, --find, --update and Qt's own options are taken from the
 * next argument, and that argument is then skipped unseen. Qt's options are passed over so that
 * QApplication can take them itself. answerCommandLine prints help, version or an error and gives
 * the exit status; Run, Find and Update print nothing and are left to the caller.
 */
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
// These options stand alone and take no value.
const QStringList QtFlagOptions = {QStringLiteral("reverse"), QStringLiteral("widgetcount")};

// Whatever was parsed before the fault is dropped; only the action and the message are kept.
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
    // Both flags stay set once seen, so the clash is caught whichever of the two comes first. For
    // example, "--update x --find y" fails at --find. A value taken as the query, such as the
    // "--update" in "--find --update", is skipped and never sets update.
    bool find = false;
    bool update = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        find = find || arg == QStringLiteral("--find");
        update = update || arg == QStringLiteral("--update") || arg.startsWith(QStringLiteral("--update="));
        // This comes before the help check, so "--find a --update --help" fails instead of
        // printing help.
        if (find && update)
            return failed(QStringLiteral("--find и --update нельзя давать вместе"));
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            command.action = CommandLine::Action::Help;
            return command;
        }
        if (arg == QStringLiteral("--version")) {
            command.action = CommandLine::Action::Version;
            return command;
        }
        if (arg == QStringLiteral("--dir")) {
            // --dir needs a following argument that is not empty, while --find takes an empty
            // query.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return failed(QStringLiteral("после --dir нужна папка"));
            command.dir = arguments.at(++i);
            continue;
        }
        if (arg == QStringLiteral("--find")) {
            if (i + 1 >= arguments.size())
                return failed(QStringLiteral("после --find нужны слова для поиска"));
            command.action = CommandLine::Action::Find;
            command.query = arguments.at(++i);
            continue;
        }
        if (arg == QStringLiteral("--update") || arg.startsWith(QStringLiteral("--update="))) {
            command.action = CommandLine::Action::Update;
            if (arg.size() > 8)
                command.address = arg.mid(9);
            else if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-')))
                command.address = arguments.at(++i);
            continue;
        }
        // The exact "--dir" was handled above, so only the form with "=" reaches here.
        if (arg.startsWith(QStringLiteral("--dir="))) {
            command.dir = arg.mid(6);
            if (command.dir.isEmpty())
                return failed(QStringLiteral("после --dir нужна папка"));
            continue;
        }
        // Qt accepts its options with one dash or two.
        const QString name = arg.startsWith(QStringLiteral("--")) ? arg.mid(2)
                             : arg.startsWith(QLatin1Char('-'))   ? arg.mid(1)
                                                                  : QString();
        // bare is the name before its first "=", so "-style=fusion" matches "style" and carries
        // its value inline.
        const QString bare = name.section(QLatin1Char('='), 0, 0);
        // The whole name is compared, so "--reverse=1" matches no flag and fails as an unknown key
        // below.
        if (QtFlagOptions.contains(name))
            continue;
        if (QtValueOptions.contains(bare)) {
            // Without "=", the value is the next argument and ++i skips it. For example,
            // "-platform xcb" passes over "xcb".
            if (!name.contains(QLatin1Char('=')) && ++i >= arguments.size())
                return failed(QStringLiteral("после %1 нужно значение").arg(arg));
            continue;
        }
        // An argument without a dash has an empty name, which neither list holds, so it ends here
        // or as a stray argument.
        if (arg.startsWith(QLatin1Char('-')))
            return failed(QStringLiteral("неизвестный ключ %1").arg(arg));
        return failed(QStringLiteral("лишний аргумент %1").arg(arg));
    }
    // With only the program name, the result is Run with every field empty.
    return command;
}

QString usageText()
{
    // The program speaks Russian, its command line as well.
    return QStringLiteral(
        "Использование: quirkvale [--dir ПАПКА] [--find ЗАПРОС | --update [АДРЕС]]\n"
        "Каталог пасхалок в программах, играх, фильмах, на сайтах и в бытовой технике.\n"
        "\n"
        "  --dir ПАПКА     хранить каталог и настройки в ПАПКЕ\n"
        "  --find ЗАПРОС   вывести записи, в названиях или текстах которых есть слова\n"
        "                  ЗАПРОСА (таблица, табуляция, название; лучшие первыми), и\n"
        "                  выйти: код 0, если что-то найдено, 1, если ничего, 2, если\n"
        "                  каталог не удалось прочитать\n"
        "  --update [АДРЕС]\n"
        "                  пополнить каталог без окна, все категории, с сервера\n"
        "                  обновлений по АДРЕСУ (http://, https:// или file:// для\n"
        "                  папки), а без АДРЕСА - с того, что предложит окно обновления\n"
        "                  (пустой каталог - с начального каталога программы); ход\n"
        "                  работы - в поток ошибок, итог - в стандартный вывод; код 0,\n"
        "                  если обновление прошло, 1, если часть записей не добавлена,\n"
        "                  2, если обновить не удалось\n"
        "  -h, --help      вывести эту справку и выйти\n"
        "  --version       вывести версию и выйти\n"
        "\n"
        "Без --dir данные лежат рядом с программой, если в её папке уже есть\n"
        "Quirkvale.dat или Options.ini и туда можно писать, а иначе в папке данных\n"
        "пользователя (~/.local/share/quirkvale).\n");
}

QString versionText()
{
    return QStringLiteral("Quirkvale %1.%2.%3")
        .arg(VersionMajor)
        .arg(VersionMinor)
        .arg(VersionRevision);
}

// The text goes through toLocal8Bit so the terminal's own encoding shows the Russian. An error is
// printed with the usage on stderr.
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
    // These actions are run by the caller; here they only yield 0.
    case CommandLine::Action::Run:
    case CommandLine::Action::Find:
    case CommandLine::Action::Update:
        break;
    }
    return 0;
}

}  // namespace qv
