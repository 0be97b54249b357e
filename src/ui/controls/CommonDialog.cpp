#include "ui/controls/CommonDialog.h"

#include "core/CodePage.h"
#include "core/Services.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qv {

// ---- Qt dialogs ------------------------------------------------------------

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
    QPrinter printer;
    QPrintDialog dialog(&printer, request.owner);
    if (request.maxPage > 0)
        dialog.setMinMax(qMax(1, request.minPage), request.maxPage);
    if (request.fromPage > 0 && request.toPage >= request.fromPage)
        printer.setFromTo(request.fromPage, request.toPage);
    if (request.copies > 0)
        printer.setCopyCount(request.copies);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    request.fromPage = printer.fromPage();
    request.toPage = printer.toPage();
    request.minPage = dialog.minPage();
    request.maxPage = dialog.maxPage();
    request.copies = printer.copyCount();
    return 1;
}

std::unique_ptr<QPrinter> QtDialogBackend::defaultPrinter()
{
    // With no printer installed this is a PDF printer without a file, which
    // refuses to begin: the print command reports that as its failure.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// ---- CommonDialog -------------------------------------------------------

CommonDialog::CommonDialog(DialogBackend *backend) : m_backend(backend) {}

DialogBackend &CommonDialog::dialogs()
{
    if (m_backend)
        return *m_backend;
    static QtDialogBackend qtDialogs;
    return qtDialogs;
}

QList<FileFilter> CommonDialog::parseFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FileFilter> out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty() && parts.at(i + 1).isEmpty())
            break;  // the double zero that ends the list
        out.append({parts.at(i), parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    }
    return out;
}

void CommonDialog::writeAnsiBytes(QByteArray &bytes, const QString &text)
{
    QByteArray ansi = toAnsi(text);
    if (ansi.size() < bytes.size())
        ansi.append(QByteArray(bytes.size() - ansi.size(), '\0'));
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = ansi.at(i);
}

void CommonDialog::showOpen() { showFileDialog(false); }
void CommonDialog::showSave() { showFileDialog(true); }

void CommonDialog::showFileDialog(bool save)
{
    apiReturn = 0;
    extendedError = 0;

    FileDialogRequest request;
    request.save = save;
    request.owner = owner.data();
    request.title = dialogTitle;
    request.filters = parseFilter(filter);
    request.filterIndex = filterIndex > 0 ? filterIndex - 1 : 0;
    request.fileName = fileName;
    request.initDir = initDir;
    request.defaultExt = defaultExt;
    request.flags = flags;

    QString chosen;
    qint32 extended = 0;
    apiReturn = dialogs().fileDialog(request, chosen, &extended);
    if (apiReturn == 1) {
        fileName = chosen;
        fileTitle = QFileInfo(chosen).fileName();
    } else if (apiReturn == 0) {
        if (cancelError)
            throw CommonDialogError{CancelPressedError, QStringLiteral("Cancel Pressed")};
        fileName.clear();
    } else {
        extendedError = extended;
    }
}

void CommonDialog::showPrinter()
{
    action = 5;
    apiReturn = 0;
    extendedError = 0;

    PrintDialogRequest request;
    request.owner = owner.data();
    request.flags = flags;
    // The system's record holds these as 16-bit fields.
    request.fromPage = quint16(fromPage);
    request.toPage = quint16(toPage);
    request.minPage = quint16(min);
    request.maxPage = quint16(max);
    request.copies = quint16(copies);

    qint32 extended = 0;
    apiReturn = dialogs().printDialog(request, &extended);
    if (apiReturn == 1) {
        fromPage = request.fromPage;
        toPage = request.toPage;
        min = request.minPage;
        max = request.maxPage;
        copies = request.copies;
    } else if (apiReturn == 0) {
        if (cancelError)
            throw CommonDialogError{CancelPressedError, QStringLiteral("Cancel Pressed")};
    } else {
        extendedError = extended;
    }
}

// ---- the shared instance -----------------------------------------------------

namespace {
std::unique_ptr<CommonDialog> &sharedDialog()
{
    static std::unique_ptr<CommonDialog> instance;
    return instance;
}
}  // namespace

CommonDialog &commonDialog(Services *services)
{
    auto &instance = sharedDialog();
    if (!instance)
        instance = std::make_unique<CommonDialog>();
    if (services && services->dialogs)
        instance->setBackend(services->dialogs);
    return *instance;
}

void resetCommonDialog() { sharedDialog().reset(); }

}  // namespace qv
