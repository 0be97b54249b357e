#include "ui/controls/CommonDialog.h"

#include "core/CodePage.h"
#include "core/Services.h"
#include "ui/controls/QtDialogBackend.h"

#include <QFileInfo>

namespace qv {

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
    printer.reset();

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
        printer = std::move(request.printer);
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
