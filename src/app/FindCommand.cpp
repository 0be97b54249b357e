#include "app/FindCommand.h"

#include "app/Startup.h"
#include "core/AppState.h"
#include "core/RecordDatabase.h"
#include "core/RecordSearch.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace qv {

namespace {
const QString FindOption = QStringLiteral("--find");

// A title another program wrote may hold tabs or line breaks; each stays on
// its own line.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c == QChar(0x7f) || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return text;
}
}  // namespace

bool isFindCommand(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--find") == 0)
            return true;
    return false;
}

int runFindCommand(const QString &query, QTextStream &out, QTextStream &errors)
{
    // An existing catalogue is brought to the current schema (its index made)
    // as a start of the program would; a missing one is not created.
    const QString path = databasePath();
    DbResult r = QFileInfo(path).isFile()
                     ? DbResult{}
                     : DbResult::failure(QStringLiteral("Не удалось открыть базу данных «%1»: файл не найден.")
                                             .arg(path));
    if (r)
        r = CheckRecordDatabase(path);
    QList<SearchHit> hits;
    if (r) {
        // A catalogue that is current already is searched even where it
        // cannot be written (the upgrade's write lock is refused there).
        const DbResult upgraded = UpgradeRecordDatabase(path);
        r = SearchRecords(query, hits);
        if (!r && !upgraded)
            r = upgraded;
    }
    if (!r) {
        errors << r.error << Qt::endl;
        return 2;
    }
    for (const SearchHit &hit : std::as_const(hits))
        out << hit.table << QLatin1Char('\t') << oneLine(hit.title) << QLatin1Char('\n');
    out.flush();
    return hits.isEmpty() ? 1 : 0;
}

int runFindCommandLine(const QStringList &arguments, const QString &executableDir)
{
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const qsizetype at = arguments.indexOf(FindOption);
    if (at < 0 || at + 1 >= arguments.size()) {
        errors << QStringLiteral("Укажите, что искать: quirkvale --find ТЕКСТ") << Qt::endl;
        return 2;
    }
    resetAppState(programDirFromArguments(arguments, executableDir));
    return runFindCommand(arguments.at(at + 1), out, errors);
}

}  // namespace qv
