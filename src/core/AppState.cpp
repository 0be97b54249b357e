#include "core/AppState.h"

#include "core/Categories.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv {

AppState &app()
{
    static AppState state;
    return state;
}

void resetAppState(const QString &programDir)
{
    app() = AppState{};
    app().programDir = programDir;
}

QString programPath(const QString &tail)
{
    QString dir = app().programDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + tail;
}

QString databasePath() { return programPath(QStringLiteral("Quirkvale.dat")); }

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    const QString pattern = info.fileName();
    const QDir dir = info.dir();
    if (path.isEmpty() || pattern.isEmpty() || !dir.exists())
        return false;
    // Matched by hand so that letter case is ignored for every alphabet, as the
    // file search of the system the catalogue came from did.
    QString regex = QStringLiteral("\\A");
    QString literal;
    for (const QChar c : pattern) {
        if (c != QLatin1Char('*') && c != QLatin1Char('?')) {
            literal += c;
            continue;
        }
        regex += QRegularExpression::escape(literal) +
                 (c == QLatin1Char('*') ? QStringLiteral(".*") : QStringLiteral("."));
        literal.clear();
    }
    regex += QRegularExpression::escape(literal) + QStringLiteral("\\z");
    const QRegularExpression full(regex, QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    // QDir::Files without QDir::Hidden leaves out folders and hidden files.
    QDirIterator it(dir.path(), QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (full.match(it.fileName()).hasMatch())
            return true;
    }
    return false;
}

}  // namespace qv
