#include "app/UpdateCommand.h"

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/UpdateProgress.h"
#include "core/AppState.h"
#include "core/Categories.h"
#include "core/catalogue/Catalogue.h"
#include "update/LazyDownloader.h"
#include "update/ServerChoice.h"
#include "update/UpdateFiles.h"
#include "update/UpdateRun.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace qv {

namespace {

// The command's own folders below programDir: a window's run on the same
// catalogue clears "tmp" and never these.
const QString TmpFolder = QStringLiteral("tmp-update");
const QString LockName = QStringLiteral("tmp-update.lock");

QString oneLineEach(const QString &text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The catalogue as a start of the program leaves it: created when missing
// (an empty file counts as missing), else checked and brought to the
// current schema.
DbResult prepareCatalogue(Catalogue &catalogue, QTextStream &progress)
{
    const QString &path = catalogue.path();
    const QFileInfo file(path);
    if (!file.exists() || (file.isFile() && file.size() == 0)) {
        QDir().mkpath(file.absolutePath());
        DbResult created = catalogue.create();
        if (created)
            progress << QStringLiteral("Создана новая база данных: ") << QDir::toNativeSeparators(path) << '\n';
        return created;
    }
    DbResult ready = catalogue.check();
    if (ready)
        ready = catalogue.upgrade();
    return ready;
}

int report(const update::RunResult &result, QTextStream &out)
{
    using End = update::RunResult::End;
    switch (result.end) {
    case End::Completed:
    case End::NothingNew:
        out << QStringLiteral("Добавлено записей: %1.").arg(result.added.size()) << '\n';
        return 0;
    case End::Incomplete:
        out << oneLineEach(result.message) << '\n';
        return 1;
    default:
        return 2;
    }
}

}  // namespace

int runUpdateCommand(const QString &address, BatchDownloader &network, QTextStream &out,
                     QTextStream &progress, bool terminal)
{
    const auto fail = [&progress](const QString &text) {
        progress << QStringLiteral("quirkvale: ") << oneLineEach(text) << Qt::endl;
        return 2;
    };
    app().categoryTables = categoryTableNames();
    app().versionShort = QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor);
    app().versionFull = QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
    Catalogue catalogue(databasePath());
    if (const DbResult ready = prepareCatalogue(catalogue, progress); !ready)
        return fail(ready.error);

    QString server = update::preselectedServer(catalogue);
    if (!address.isEmpty()) {
        const update::CheckedAddress checked = update::checkServerAddress(address);
        if (!checked.error.isEmpty())
            return fail(QStringLiteral("адрес «%1»: %2").arg(address, checked.error));
        server = checked.address;
    }
    QLockFile lock(programPath(LockName));
    if (!lock.tryLock(0))
        return fail(QStringLiteral("каталог %1 уже обновляется другой командой --update.")
                        .arg(QDir::toNativeSeparators(app().programDir)));
    update::setTmpFolderName(TmpFolder);
    progress << QStringLiteral("Сервер: ") << server << Qt::endl;

    UpdateProgress shown(progress, terminal);
    update::UpdateRun run(catalogue, network, shown);
    const update::RunResult result = run.run(server, app().categoryTables);
    shown.finish();
    update::removeFolderTree(QString());
    if (result.end == update::RunResult::End::NothingNew)
        progress << result.message << Qt::endl;
    if (result.failed())
        return fail(QStringLiteral("не удалось обновить каталог с %1\n%2").arg(server, result.message));
    const int status = report(result, out);
    out.flush();
    return status;
}

int runUpdateCommandLine(const CommandLine &command)
{
    QTextStream out(stdout);
    QTextStream progress(stderr);
    resetAppState(programDirFor(command.dir));
    app().sharedDataDir = installedSharedDataDir();
    LazyDownloader network;  // loads libcurl only for a web server
    return runUpdateCommand(command.address, network, out, progress, ::isatty(STDERR_FILENO) == 1);
}

}  // namespace qv
