#include "ui/screenshots/ScreenshotWindows.h"

#include "core/AppState.h"
#include "core/MessageText.h"
#include "ui/controls/CommonDialog.h"
#include "ui/main/MainWindow.h"
#include "ui/screenshots/ScreenshotFiles.h"
#include "ui/screenshots/ScreenshotViewer.h"
#include "ui/screenshots/ScreenshotPicker.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

namespace {

// From the title's file list on: one file goes to the viewer, several to the picker.
void showListed(MainWindow &main, Services &services, const QString &title)
{
    const QStringList files = listScreenshots(title);
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        app().openedFromPicker = false;
        app().screenshotPath = screenshotFolder() + files.constFirst();
        showScreenshotViewer(services, &main);
        return;
    }
    app().openedFromPicker = true;
    ScreenshotPicker picker(services, &main);
    picker.exec();
}

void copyFailed(MainWindow &main, Services &services, const QString &why)
{
    services.prompter->message(&main, QStringLiteral("Не удалось добавить скриншот.\n") + why,
                               QStringLiteral("Quirkvale"), MsgIcon::Critical, MsgButtons::Ok);
}

bool holdsForbidden(const QString &text) { return safeFileName(text) != text; }

}  // namespace

void showScreenshots(MainWindow &main, Services &services)
{
    const QString title = main.selectedTitle();
    if (title.isEmpty()) {
        main.disableRecordButtons();
        return;
    }
    showListed(main, services, title);
}

void openTitleScreenshots(MainWindow &main, Services &services)
{
    // The search box picks the title: "Windows " finds "Windows 7" before
    // "Windows" itself, and the search selects it.
    main.searchFor(main.selectedTitle() + QLatin1Char(' '));
    const QString title = main.selectedTitle();
    if (title.isEmpty() || !fileExists(screenshotFolder() + screenshotStem(title) + QLatin1Char('*')))
        return;
    main.setScreenshotAvailable(true);
    showListed(main, services, title);
}

void addScreenshot(MainWindow &main, Services &services)
{
    const QString title = main.selectedTitle();
    if (title.isEmpty())
        return;
    CommonDialog &dialog = commonDialog(&services);
    dialog.dialogTitle = QStringLiteral("Добавление скриншота для записи ") + titleInMessage(title);
    dialog.filter = QStringLiteral("Изображения *.jpg *.gif *.bmp|*.jpg;*.gif;*.bmp|");
    dialog.owner = &main;
    dialog.showOpen();
    if (dialog.apiReturn != 1)
        return;

    const QString chosen = dialog.fileName;
    const QString ext = screenshotExtension(chosen);
    const QString name = screenshotStem(title);
    const QString folder = screenshotFolder();
    if (holdsForbidden(ext)) {
        copyFailed(main, services,
                   QStringLiteral("Расширение файла \"") + ext +
                       QStringLiteral("\" содержит недопустимые символы."));
        return;
    }
    // The folder comes with the program, but a missing one is no reason to fail.
    if (!QDir().mkpath(folder)) {
        copyFailed(main, services, QStringLiteral("Не удалось создать папку ") + folder);
        return;
    }

    QString target = folder + name + QLatin1Char('.') + ext;
    // Anything of that name, in any letter case, is taken: never replaced
    // without asking.
    if (fileExists(target) || QFileInfo::exists(target)) {
        const QString prefix = services.prompter->input(
            &main, QStringLiteral("Пожалуйста введите префикс скриншота"),
            QStringLiteral("Quirkvale"), QString());
        if (prefix.isEmpty())
            return;
        if (holdsForbidden(prefix)) {
            copyFailed(main, services,
                       QStringLiteral("Префикс не может содержать символы \\ / : * ? \" < > |"));
            return;
        }
        target = folder + name + QLatin1Char('_') + prefix + QLatin1Char('.') + ext;
    }
    QString error;
    if (!copyScreenshot(chosen, target, &error)) {
        copyFailed(main, services, error);
        return;
    }
    // The selection handling now finds a file and enables "Скриншот".
    main.runRecordSelection();
}

}  // namespace qv
