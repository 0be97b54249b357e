#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class QPrinter;
class QWidget;

namespace qv {

// One "description|pattern|" pair of a dialog filter, its pattern split at ";".
struct FileFilter {
    QString description;
    QStringList masks;
};

struct FileDialogRequest {
    bool save = false;
    QWidget *owner = nullptr;
    QString title;  // empty: the system's default title
    QList<FileFilter> filters;
    int filterIndex = 0;  // 0-based
    QString fileName;     // proposed name
    QString initDir;      // empty: the system's choice
    QString defaultExt;   // empty: none
    qint32 flags = 0;
};

struct PrintDialogRequest {
    QWidget *owner = nullptr;
    qint32 flags = 0;
    qint32 fromPage = 0, toPage = 0, minPage = 0, maxPage = 0, copies = 0;
    // After OK: the printer, or the file, the dialog chose, with the pages,
    // copies and order chosen there.
    std::shared_ptr<QPrinter> printer;
};

// The system dialogs behind CommonDialog. The Qt one shows QFileDialog and
// QPrintDialog; tests record and answer.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // 1 after OK with the chosen full path in chosenPath, 0 after cancel, any
    // other value is a failure whose code goes to *extendedError.
    virtual int fileDialog(const FileDialogRequest &request, QString &chosenPath,
                           qint32 *extendedError) = 0;
    // Same results; on OK the page fields and copies are written back and
    // request.printer is the printer chosen. A printer that cannot print is
    // found out when painting on it begins.
    virtual int printDialog(PrintDialogRequest &request, qint32 *extendedError) = 0;
};

}  // namespace qv
