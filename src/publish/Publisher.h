#pragma once

// Writes an update server's folder from a catalogue: what the program's
// update run reads (ProgVer.ini, each table's spisok.txt and base files) and
// the news page, in Windows-1251 with CR LF.

#include "core/catalogue/DbResult.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::publish {

struct Record {
    QString title;
    QString text;
};

// The records of each of the nine tables, in storage order.
using Catalogue = QMap<QString, QList<Record>>;

// Reads Name and Ref of the nine tables from a catalogue file, in storage
// order, never writing to it; any SQLite client may have written it. A file
// that is not a catalogue, or lacks one of the tables, is refused: a table
// taken for empty would empty the server's list.
DbResult readCatalogue(const QString &path, Catalogue &out);

// The line that names a title in spisok.txt and its record file on the
// server: the title itself, or its "!Base64!" form when the title could not
// serve as a file name on any server (the characters Windows forbids,
// reserved device names, "." and "..", blanks at an end), would not come back
// the same from Windows-1251, or would be read as a marked line itself.
QString listLine(const QString &title);

struct Options {
    QString major;
    QString minor;
    QString build;
    std::optional<QString> whatsNew;  // none: whatsnew.txt is left as it is
};

struct Report {
    bool ok = true;
    QString error;        // why publishing stopped
    QStringList warnings; // records published otherwise than they are, or left out
    int written = 0;      // files new or changed
    int unchanged = 0;
    int removed = 0;      // record files of titles no longer listed
};

// Writes root/quirkvale_upd_new/. A file whose bytes would stay the same is
// not touched; any other is written under a temporary name and renamed into
// place, a table's record files before its list, so that a server being
// read never offers a list whose files are missing or half written. Record
// files of titles no longer listed are removed after the list.
Report publishFolder(const Catalogue &catalogue, const QString &root, const Options &options);

}  // namespace qv::publish
