#include "app/Startup.h"

#include "app/ProgramFront.h"
#include "app/ProgramWindows.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/DataDir.h"
#include "core/Logging.h"
#include "core/Settings.h"
#include "core/catalogue/Catalogue.h"
#include "core/titles/CataloguePreparation.h"
#include "platform/QtPlatform.h"
#include "platform/SingleInstance.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/QtDialogBackend.h"
#include "ui/extras/ExtraWindows.h"
#include "ui/main/MainWindow.h"
#include "update/LazyDownloader.h"
#include "update/UpdateFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

#include <optional>

namespace qv {

namespace {

const QString Title = QStringLiteral("Quirkvale");

// A file of no bytes (an interrupted copy) holds nothing to keep: it is
// treated as missing and becomes a new, empty catalogue.
bool isMissing(const QString &path)
{
    const QFileInfo file(path);
    return !file.exists() || (file.isFile() && file.size() == 0);
}

// Earlier versions kept a copy of the first list beside the catalogue; the
// catalogue alone is read now, and the copy would only grow stale.
void removeRetiredListCopy(const QString &cataloguePath)
{
    const QString copy = QFileInfo(cataloguePath).dir().filePath(QStringLiteral("TitleCache.bin"));
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        qCWarning(qvCatalogue).noquote()
            << "Cannot remove the retired list copy" << QDir::toNativeSeparators(copy);
}

}  // namespace

bool ensureDatabase(Catalogue &catalogue, Prompter &prompter, CataloguePreparation *prepared)
{
    const QString path = catalogue.path();
    // A preparation was started on a file that was there: its verdict stands.
    if (!prepared && isMissing(path)) {
        // A lone CR between the two lines, as the message has always had it.
        prompter.message(nullptr,
                         QStringLiteral("Главний файл программы не найден!") + QChar(13) +
                             QStringLiteral("       Создан новый, Вы можете загрузить базу с сервера "
                                            "обновлений!"),
                         Title, MsgIcon::Warning, MsgButtons::Ok);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (const DbResult created = catalogue.create(); !created) {
            prompter.message(nullptr, created.error + QStringLiteral("\nПрограмма будет закрыта."),
                             Title, MsgIcon::Critical, MsgButtons::Ok);
            return false;
        }
        return true;
    }
    // Someone else's file under our name is never touched, only reported.
    DbResult ready;
    if (prepared) {
        ready = prepared->ready();
    } else {
        ready = catalogue.check();
        if (ready)
            ready = catalogue.upgrade();
    }
    if (!ready) {
        prompter.message(nullptr, ready.error + QStringLiteral("\nПрограмма будет закрыта."),
                         Title, MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    removeRetiredListCopy(path);
    return true;
}

bool startProgram(Services &services)
{
    Catalogue &catalogue = *services.catalogue;
    app().categoryTables = categoryTableNames();
    // A value that is no truth value counts as missing: the splash is shown.
    const bool splash =
        iniTruthOr(readOption(QStringLiteral("SplashScreen"), QStringLiteral("True")), true);
    // The main window shown at once is built while its list is read on a
    // thread. Behind the splash the list is read when the main window opens,
    // as the catalogue is then (a list read seconds earlier could be stale),
    // and there is nothing to build meanwhile.
    std::optional<CataloguePreparation> prepared;
    if (!splash && !isMissing(catalogue.path()))
        prepared.emplace(catalogue, MainWindow::firstTable());
    app().versionShort = QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor);
    app().versionFull =
        QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
    // While the catalogue is checked on its thread the main window is built,
    // unseen: a catalogue that fails the check takes it away again.
    std::unique_ptr<MainWindow> built;
    if (prepared)
        built = std::make_unique<MainWindow>(services, programWindows());
    if (!ensureDatabase(catalogue, *services.prompter, prepared ? &*prepared : nullptr))
        return false;

    if (splash) {  // it opens the main window when grown
        showSplash(services, [&services] {
            auto *main = new MainWindow(services, programWindows());
            main->load();
            main->show();
        });
        return true;
    }
    MainWindow *main = built ? built.release() : new MainWindow(services, programWindows());
    if (prepared)
        main->takeTitlesWhenLoading(prepared->firstTable(), prepared->takeTitles());
    main->load();
    main->show();
    return true;  // the preparation's thread, done once the titles are taken, is joined here
}

QString programDirFor(const QString &explicitDir)
{
    // The name gives the user's data folder (~/.local/share/quirkvale).
    QCoreApplication::setApplicationName(QStringLiteral("quirkvale"));
    return chooseProgramDir(explicitDir, QCoreApplication::applicationDirPath(),
                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString installedSharedDataDir()
{
    // Relative to the executable, so that a copy unpacked elsewhere finds its own.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" QV_SHARED_DATA_FROM_BIN));
}

int runProgram(QApplication &application, const QString &explicitDir, bool joinRunningProgram)
{
    // The desktop file name ties the windows to the installed menu entry
    // (QV_DESKTOP_ID and QV_SHARED_DATA_FROM_BIN come from dist/CMakeLists.txt).
    QGuiApplication::setDesktopFileName(QStringLiteral(QV_DESKTOP_ID));
    // Windows that name "MS Sans Serif" themselves get a face of its widths.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans")});
    QApplication::setFont(classicFont());
    // Qt's own texts (the text boxes' menus, the file and print dialogs) in
    // the program's language, where Qt's translations are installed.
    auto *qtTexts = new QTranslator(&application);
    if (qtTexts->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    const QString dir = programDirFor(explicitDir);
    QDir().mkpath(dir);
    SingleInstance instance(dir);
    if (joinRunningProgram && instance.start() == SingleInstance::Start::HandedOver)
        return 0;
    QObject::connect(&instance, &SingleInstance::frontRequested, &application,
                     [] { bringProgramToFront(mainWindow()); });
    resetAppState(dir);
    update::removeStrayPartFiles();
    app().sharedDataDir = installedSharedDataDir();

    preloadProgramIcon();
    QtPrompter prompter;
    DesktopShell shell;
    QtProcessLauncher launcher;
    LazyDownloader downloader;  // loads libcurl at the first download
    QtDialogBackend dialogs;
    Catalogue catalogue(databasePath());
    Services services;
    services.catalogue = &catalogue;
    services.prompter = &prompter;
    services.shell = &shell;
    services.launcher = &launcher;
    services.batchDownloader = &downloader;
    services.dialogs = &dialogs;

    if (!startProgram(services))
        return 1;
    const int code = application.exec();
    finishOptionWrites();
    return code;
}

}  // namespace qv
