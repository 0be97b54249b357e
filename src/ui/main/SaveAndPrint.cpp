#include "ui/main/SaveAndPrint.h"

#include "core/CodePage.h"
#include "core/SiteConfig.h"
#include "ui/controls/CommonDialog.h"
#include "ui/main/SafeFileName.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

namespace qv {

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString textFilter = QStringLiteral("Текстовый файл *.txt|*.txt|");
constexpr int PrinterErrorCode = 482;

// The text box's line breaks, whatever they are, as CR LF.
QString withCrLf(QString text)
{
    text.replace(crlf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), crlf);
    return text;
}

QStringList textLines(QString text)
{
    text.replace(crlf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

// Why path cannot be written over, or empty when it can (or does not exist).
QString refusalToReplace(const QFileInfo &info)
{
    if (!info.exists())
        return QString();
    if (!info.isFile())
        return QStringLiteral("Под этим именем уже есть папка.");
    // A save file would quietly replace a read-only file through its rename.
    if (!info.isWritable() || !info.permission(QFile::WriteOwner))
        return QStringLiteral("Файл доступен только для чтения.");
    return QString();
}

// Shows the shared save dialog; the chosen path, or empty when cancelled.
QString askSavePath(MainWindow &main, const QString &title, const QString &proposed)
{
    CommonDialog &dialog = commonDialog(&main.services());
    dialog.owner = &main;
    // A plain file name in the folder the dialog shows: a title (which may
    // come from an update server) could otherwise name another folder, and
    // the dialog reads quotes in its name box as a list of names.
    dialog.fileName = safeFileName(proposed);
    dialog.filter = textFilter;
    dialog.dialogTitle = title;
    dialog.showSave();
    return dialog.apiReturn == 1 ? dialog.fileName : QString();
}

void saveChosen(MainWindow &main, const QString &chosen, const QByteArray &bytes)
{
    // ".txt" goes on every name, also one that already ends in it.
    const QString path = chosen + QStringLiteral(".txt");
    // The dialog cannot ask about the name it never saw; asked here instead.
    const QFileInfo info(path);
    if (info.exists() && refusalToReplace(info).isEmpty() &&
        main.services().prompter->message(
            &main, QStringLiteral("Файл ") + path + QStringLiteral(" уже существует.\nЗаменить его?"),
            QStringLiteral("Quirkvale"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    QString error;
    if (!writeExportFile(path, bytes, &error)) {
        main.services().prompter->message(
            &main, QStringLiteral("Не удалось сохранить файл ") + path + QStringLiteral("\n") + error,
            QStringLiteral("Quirkvale"), MsgIcon::Critical, MsgButtons::Ok);
    }
}

void reportPrintFailure(MainWindow &main, const PrintFailure &failure)
{
    main.services().prompter->message(&main,
                                      QStringLiteral("Произошла ошибка при печати!\n") +
                                          QString::number(failure.code) + QStringLiteral("; ") +
                                          failure.description,
                                      QStringLiteral("Quirkvale"), MsgIcon::None, MsgButtons::Ok);
}

}  // namespace

QString exportFooter() { return QStringLiteral("© Quirkvale ") + site::projectDomain(); }

QByteArray recordFileBytes(const QString &title, const QString &text)
{
    return toAnsi(title + crlf + withCrLf(text) + crlf + crlf + exportFooter() + crlf);
}

QByteArray listFileBytes(const QStringList &titles)
{
    const QString count = QStringLiteral("Записей : ") + QString::number(titles.size()) + crlf;
    QString out = count + exportFooter() + crlf + crlf + crlf;
    for (const QString &t : titles)
        out += t + crlf;
    out += crlf + crlf + count + exportFooter() + crlf;
    return toAnsi(out);
}

bool writeExportFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    if (const QString refusal = refusalToReplace(info); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    if (!info.dir().exists()) {
        if (error)
            *error = QStringLiteral("Папка ") + info.dir().path() + QStringLiteral(" не существует.");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool printRecord(QPrinter &printer, const QString &title, const QString &text,
                 PrintFailure *failure)
{
    const auto fail = [failure](const QString &description) {
        if (failure)
            *failure = {PrinterErrorCode, description};
        return false;
    };
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("Принтер недоступен."));

    QFont font(QStringLiteral("Courier"), 12);
    font.setStyleHint(QFont::Courier);
    font.setUnderline(true);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    const int pageHeight = printer.height();

    int y = 0;
    const auto printLine = [&](const QString &line) {
        if (y > 0 && y + lineHeight > pageHeight) {
            if (!printer.newPage())
                return false;
            y = 0;
        }
        painter.drawText(0, y + metrics.ascent(), line);
        y += lineHeight;
        return true;
    };

    bool ok = printLine(title);
    font.setUnderline(false);
    painter.setFont(font);
    for (const QString &line : textLines(text)) {
        if (!ok)
            break;
        ok = printLine(line);
    }
    if (!painter.end() || !ok)
        return fail(QStringLiteral("Не удалось вывести текст на принтер."));
    return true;
}

void saveSelectedRecord(MainWindow &main)
{
    const QString title = main.selectedTitle();
    const QString text = main.shownRecordText();
    if (title.isEmpty() && text.isEmpty())
        return;
    const QString chosen = askSavePath(main, QStringLiteral("Сохранение пасхалки"), title);
    if (!chosen.isEmpty())
        saveChosen(main, chosen, recordFileBytes(title, text));
}

void saveShownTitles(MainWindow &main)
{
    const QString chosen =
        askSavePath(main, QStringLiteral("Сохранение списка"), main.shownCategoryName());
    if (!chosen.isEmpty())
        saveChosen(main, chosen, listFileBytes(main.titleList()));
}

void printSelectedRecord(MainWindow &main)
{
    const QString title = main.selectedTitle();
    if (title.isEmpty()) {
        main.disableRecordButtons();
        return;
    }
    // Owner and everything else stay as the last file dialog left them.
    CommonDialog &dialog = commonDialog(&main.services());
    dialog.showPrinter();
    if (dialog.apiReturn == 0)
        return;
    if (dialog.apiReturn != 1) {
        reportPrintFailure(main, {int(dialog.extendedError), QStringLiteral("Ошибка диалога печати.")});
        return;
    }
    // The dialog's choices are not applied: the default printer as it is.
    const std::unique_ptr<QPrinter> printer = dialog.dialogs().defaultPrinter();
    PrintFailure failure;
    if (!printer) {
        reportPrintFailure(main, {PrinterErrorCode, QStringLiteral("Принтер недоступен.")});
        return;
    }
    if (!printRecord(*printer, title, main.shownRecordText(), &failure))
        reportPrintFailure(main, failure);
}

}  // namespace qv
