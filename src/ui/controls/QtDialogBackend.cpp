#include "ui/controls/QtDialogBackend.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace qv {

int QtDialogBackend::fileDialog(const FileDialogRequest &request, QString &chosenPath,
                                qint32 *extendedError)
{
    Q_UNUSED(extendedError);  // Qt's dialogs have no failure of their own
    QFileDialog dialog(request.owner, request.title);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The descriptions already list their masks, as the program writes them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The system dialog asks before replacing a file only when the caller's
    // flags say so; the save commands append ".txt" to the chosen name, so
    // asking about that name would ask about the wrong file.
    constexpr qint32 OverwritePrompt = 0x2;
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OverwritePrompt));
    QStringList names;
    for (const FileFilter &f : request.filters)
        names.append(f.description + QStringLiteral(" (") + f.masks.join(QLatin1Char(' ')) +
                     QLatin1Char(')'));
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        dialog.selectNameFilter(names.value(qBound(0, request.filterIndex, int(names.size()) - 1)));
    }
    if (!request.initDir.isEmpty())
        dialog.setDirectory(request.initDir);
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    chosenPath = dialog.selectedFiles().constFirst();
    return 1;
}

int QtDialogBackend::printDialog(PrintDialogRequest &request, qint32 *extendedError)
{
    Q_UNUSED(extendedError);
    // Starts on the default printer; with none installed the dialog offers
    // printing to a PDF file.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), request.owner);
    if (request.maxPage > 0)
        dialog.setMinMax(qMax(1, request.minPage), request.maxPage);
    if (request.fromPage > 0 && request.toPage >= request.fromPage)
        printer->setFromTo(request.fromPage, request.toPage);
    if (request.copies > 0)
        printer->setCopyCount(request.copies);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    request.fromPage = printer->fromPage();
    request.toPage = printer->toPage();
    request.minPage = dialog.minPage();
    request.maxPage = dialog.maxPage();
    request.copies = printer->copyCount();
    request.printer = std::move(printer);
    return 1;
}

}  // namespace qv
