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
};

// The system dialogs behind CommonDialog and the printer the program prints
// on. The Qt one shows QFileDialog and QPrintDialog; tests record and answer.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // 1 after OK with the chosen full path in chosenPath, 0 after cancel, any
    // other value is a failure whose code goes to *extendedError.
    virtual int fileDialog(const FileDialogRequest &request, QString &chosenPath,
                           qint32 *extendedError) = 0;
    // Same results; on OK the page fields and copies are written back.
    virtual int printDialog(PrintDialogRequest &request, qint32 *extendedError) = 0;
    // The default printer with its default settings. A printer that cannot
    // print is found out when painting on it begins.
    virtual std::unique_ptr<QPrinter> defaultPrinter() = 0;
};

}  // namespace qv
