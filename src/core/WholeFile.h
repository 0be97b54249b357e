#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace qv {

// Replaces the file at path with bytes, written beside it and renamed over
// it: the old file stays as it was unless every byte reached the disk (a full
// disk, a read-only folder). error, when given, gets the system's reason.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Ends a save file written in pieces: renamed into place only when every
// write and the last flush succeeded, else thrown away. QSaveFile alone
// renames a file whose buffered tail never reached a full disk.
bool commitWhole(QSaveFile &file, QString *error = nullptr);

}  // namespace qv
