#pragma once

#include "ui/controls/DialogBackend.h"

#include <QDir>
#include <QList>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

namespace qv::test {

// Answers the file and print dialogs from queues and records every request.
// An empty queue answers Cancel. The print dialog's OK chooses printing into
// the file pdfPath, set up by setUpPrinter when given; with no pdfPath set it
// is a printer that cannot begin.
class RecordingDialogs final : public DialogBackend {
public:
    struct FileAnswer {
        int result = 0;
        QString path;
        qint32 extendedError = 0;
        bool acceptProposal = false;  // path is the folder the dialog shows
    };
    QList<FileDialogRequest> fileRequests;
    QList<PrintDialogRequest> printRequests;
    QList<FileAnswer> fileAnswers;
    QList<int> printAnswers;
    QString pdfPath;
    std::function<void(QPrinter &)> setUpPrinter;  // choices made in the dialog
    int printersMade = 0;

    void answerFile(const QString &path) { fileAnswers.append({1, path, 0}); }
    void cancelFile() { fileAnswers.append({0, QString(), 0}); }
    // OK on the proposed name as a dialog showing folder would take it: a
    // name with folders in it leads out of folder; an empty name cannot be
    // accepted, so that answer is Cancel.
    void acceptProposalIn(const QString &folder) { fileAnswers.append({1, folder, 0, true}); }

    int fileDialog(const FileDialogRequest &request, QString &chosenPath,
                   qint32 *extendedError) override
    {
        fileRequests.append(request);
        if (fileAnswers.isEmpty())
            return 0;
        const FileAnswer a = fileAnswers.takeFirst();
        if (a.acceptProposal) {
            if (request.fileName.isEmpty())
                return 0;
            chosenPath = QDir::cleanPath(QDir(a.path).filePath(request.fileName));
            return 1;
        }
        if (a.result == 1)
            chosenPath = a.path;
        if (extendedError)
            *extendedError = a.extendedError;
        return a.result;
    }

    int printDialog(PrintDialogRequest &request, qint32 *extendedError) override
    {
        printRequests.append(request);
        if (extendedError)
            *extendedError = 0x1008;  // only read when the answer is a failure
        const int answer = printAnswers.isEmpty() ? 0 : printAnswers.takeFirst();
        if (answer == 1) {
            ++printersMade;
            auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfPath);
            if (setUpPrinter)
                setUpPrinter(*printer);
            request.printer = std::move(printer);
        }
        return answer;
    }
};

}  // namespace qv::test
