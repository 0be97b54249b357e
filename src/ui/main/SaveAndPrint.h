#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QPrinter;

namespace qv {

class MainWindow;

// The last line of every exported file.
QString exportFooter();

// The exported files, byte for byte: Windows-1251, CR LF line ends.
QByteArray recordFileBytes(const QString &title, const QString &text);
QByteArray listFileBytes(const QStringList &titles);

// Writes bytes to path through a temporary file that replaces path only when
// everything was written; an existing read-only file is refused. False with a
// reason in *error on failure, and path is left as it was.
bool writeExportFile(const QString &path, const QByteArray &bytes, QString *error);

struct PrintFailure {
    int code = 0;
    QString description;
};

// Title underlined in Courier 12, then the text, one printed line per line of
// text, a new page where the page is full; the pages, copies and order that
// the printer was set up for. False with the failure filled in.
bool printRecord(QPrinter &printer, const QString &title, const QString &text,
                 PrintFailure *failure);

// The main window's commands "Сохранить запись...", "Сохранить список..." and
// "Печать".
void saveSelectedRecord(MainWindow &main);
void saveShownTitles(MainWindow &main);
void printSelectedRecord(MainWindow &main);

}  // namespace qv
