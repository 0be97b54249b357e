#include "ui/main/SaveAndPrint.h"

#include "core/CodePage.h"
#include "core/SiteConfig.h"
#include "core/WholeFile.h"
#include "ui/controls/CommonDialog.h"
#include "ui/main/SafeFileName.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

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
    // A plain, visible file name in the folder the dialog shows: a title
    // (which may come from an update server) could otherwise name another
    // folder or a hidden file, and the dialog reads quotes in its name box as
    // a list of names.
    dialog.fileName = visibleFileName(proposed);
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
            QStringLiteral("Quirkvale"), MsgIcon::Question, MsgButtons::YesNo,
            MsgDefault::Second) != MsgResult::Yes)
        return;
    QString error;
    if (!writeExportFile(path, bytes, &error)) {
        main.services().prompter->message(
            &main, QStringLiteral("Не удалось сохранить файл ") + path + QStringLiteral("\n") + error,
            QStringLiteral("Quirkvale"), MsgIcon::Critical, MsgButtons::Ok);
    }
}

struct PrintLine {
    QString text;
    bool underlined = false;
};
using PrintPage = QList<PrintLine>;

// The title, underlined, then the text's lines, as many to a page as fit
// (one at least); no line is wrapped.
QList<PrintPage> layOutPages(const QString &title, const QString &text, int lineHeight,
                             int pageHeight)
{
    const qsizetype perPage = std::max(1, pageHeight / std::max(1, lineHeight));
    QList<PrintPage> pages{{{title, true}}};
    for (const QString &line : textLines(text)) {
        if (pages.constLast().size() >= perPage)
            pages.append(PrintPage());
        pages.last().append({line, false});
    }
    return pages;
}

// The pages that go out, in order: those of the range chosen in the print
// dialog (all when none was), in the order chosen, repeated for each copy
// the printer does not make itself.
QList<qsizetype> printSequence(const QPrinter &printer, qsizetype pageCount)
{
    const QPageRanges chosen =
        printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    QList<qsizetype> pages;
    for (qsizetype page = 1; page <= pageCount; ++page)
        if (chosen.isEmpty() || chosen.contains(int(page)))
            pages.append(page - 1);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<qsizetype> sequence;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            sequence += pages;
    } else {
        for (const qsizetype page : std::as_const(pages))
            for (int copy = 0; copy < copies; ++copy)
                sequence.append(page);
    }
    return sequence;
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
    return writeWholeFile(path, bytes, error);
}

bool printRecord(QPrinter &printer, const QString &title, const QString &text,
                 PrintFailure *failure)
{
    const auto fail = [failure](const QString &description) {
        if (failure)
            *failure = {PrinterErrorCode, description};
        return false;
    };
    QFont font(QStringLiteral("Courier"), 12);
    font.setStyleHint(QFont::Courier);
    const QFontMetrics metrics(font, &printer);
    const QList<PrintPage> pages = layOutPages(title, text, metrics.lineSpacing(), printer.height());
    const QList<qsizetype> sequence = printSequence(printer, pages.size());
    if (sequence.isEmpty())
        return fail(QStringLiteral("В записи нет выбранных страниц."));

    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("Принтер недоступен."));
    bool ok = true;
    for (qsizetype i = 0; ok && i < sequence.size(); ++i) {
        if (i > 0 && !(ok = printer.newPage()))
            break;
        int y = 0;
        for (const PrintLine &line : pages.at(sequence.at(i))) {
            font.setUnderline(line.underlined);
            painter.setFont(font);
            painter.drawText(0, y + metrics.ascent(), line.text);
            y += metrics.lineSpacing();
        }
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
    // The printer, or the file, chosen in the dialog, as the dialog set it up.
    const std::shared_ptr<QPrinter> printer = dialog.printer;
    if (!printer) {
        reportPrintFailure(main, {PrinterErrorCode, QStringLiteral("Принтер недоступен.")});
        return;
    }
    PrintFailure failure;
    if (!printRecord(*printer, title, main.shownRecordText(), &failure))
        reportPrintFailure(main, failure);
}

}  // namespace qv
