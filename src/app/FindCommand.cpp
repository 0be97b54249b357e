#include "app/FindCommand.h"

#include "app/CommandLine.h"

#include "app/Startup.h"
#include "core/AppState.h"
#include "core/Logging.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/RecordSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace qv {

namespace {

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

int runFindCommand(Catalogue &catalogue, const QString &query, QTextStream &out,
                   QTextStream &errors)
{
    // An existing catalogue is brought to the current schema (its index made)
    // as a start of the program would; a missing one is not created.
    const QString path = catalogue.path();
    DbResult r = QFileInfo(path).isFile()
                     ? DbResult{}
                     : DbResult::failure(QStringLiteral("Не удалось открыть базу данных «%1»: файл не найден.")
                                             .arg(QDir::toNativeSeparators(path)));
    if (r)
        r = catalogue.check();
    QList<SearchHit> hits;
    if (r) {
        // A catalogue that is current already is searched even where it
        // cannot be written (the upgrade's write lock is refused there).
        const DbResult upgraded = catalogue.upgrade();
        r = searchRecords(catalogue, query, hits);
        if (!r && !upgraded)
            r = upgraded;
        else if (!upgraded)
            qCWarning(qvCatalogue).noquote() << "Searched without the upgrade:" << upgraded.error;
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

int runFindCommandLine(const CommandLine &command)
{
    QTextStream out(stdout);
    QTextStream errors(stderr);
    resetAppState(programDirFor(command.dir));
    Catalogue catalogue(databasePath());
    return runFindCommand(catalogue, command.query, out, errors);
}

}  // namespace qv
