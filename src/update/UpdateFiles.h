#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qv {
class Catalogue;
}

namespace qv::update {

// The temporary folder of an update run below programDir:
//   tmp/<table>/spisok.txt, tmp/<table>/new.txt, tmp/<table>/base/<title line>,
//   and the version file's copy tmp/ProgVer.ini
QString tmpDir();
// The run of the command line keeps its files in a folder of its own below
// programDir, so that it and a window's run on the same catalogue never
// delete each other's; "tmp" when never set.
void setTmpFolderName(const QString &name);
QString tableTmpDir(const QString &table);
QString listPath(const QString &table);
QString newListPath(const QString &table);
QString baseDir(const QString &table);
// Empty for a title line that is not a plain file name (see isSafeTitleLine).
QString recordPath(const QString &table, const QString &titleLine);
// The same below a base folder already made with baseDir(table), for loops
// over many titles of one table.
QString recordPathIn(const QString &tableBaseDir, const QString &titleLine);
QString versionFilePath();

// A list line without the blanks at both ends (spaces only).
QString trimBlanks(const QString &line);

// A title line names a file inside its table's base folder only when it is a
// single plain name: no slash or backslash, not "." or "..", no NUL.
bool isSafeTitleLine(const QString &titleLine);

// The lines of a Windows-1251 text file split at CR LF (a lone LF also ends a
// line), each exactly as read. nullopt when the file cannot be read.
std::optional<QStringList> readTextLines(const QString &path);

// The outcome of the new-title test of one table.
struct NewTitleCheck {
    int count = -1;          // list lines whose title the database lacks; -1: failed
    QString databaseError;   // set when the failure was the database's
};

// Writes the table's new.txt: every list line whose title catalogue lacks,
// as read, with CR LF. A catalogue that cannot be asked (locked by another
// program, unreadable) fails the test: no title is taken for new on a guess.
NewTitleCheck checkNewTitles(const Catalogue &catalogue, const QString &table);

// The trimmed, non-empty lines of the table's new.txt, in order.
QStringList newTitleLines(const QString &table);

// A whole record file through the code page, every character kept.
std::optional<QString> readRecordFile(const QString &path);

// Removes the part files that downloads of earlier versions left beside the
// catalogue (ProgVer.ini.*.part, UploadEgg.tmp.*.part) when they were cut
// short; downloads now keep theirs in the tmp folder.
void removeStrayPartFiles();

// True when the path names an existing file or folder.
bool pathExists(const QString &path);

// Deletes a folder tree: 0 when deleted, -1 when there was nothing to delete
// (blank path, no folder separator, not a folder), otherwise the number of the
// error that stopped it, with the rest of the tree left in place. Symbolic
// links are removed, never followed.
int removeFolderTree(const QString &folder);

}  // namespace qv::update
