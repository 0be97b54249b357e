#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

class TitleList;

// A copy of one category's list in a file beside the catalogue, so that a
// start on a catalogue unchanged since shows 100,000 titles without reading
// them out of it. The copy names its table, the order (locale) its titles
// are in and the list version the catalogue gave before they were read (see
// readTitleListVersion); it is taken only when all three are as now. A file
// that is not exactly such a copy is never taken, and nothing is lost with
// it: the list is read from the catalogue as without one.
namespace TitleListCache {

QString path();  // in the program's folder, beside the catalogue

// Fills list, which must be empty, with the copy in file when it is one of
// table's list at version; false, and list left empty, otherwise.
bool read(const QString &file, const QString &table, const QByteArray &version, TitleList &list);
// The file's bytes for list, table's list at version; empty when there is
// nothing to keep (no version) or the list cannot be kept.
QByteArray encode(const QString &table, const QByteArray &version, const TitleList &list);
// Replaces file with bytes whole, or leaves it as it was.
bool write(const QString &file, const QByteArray &bytes);

}  // namespace TitleListCache

}  // namespace qv
