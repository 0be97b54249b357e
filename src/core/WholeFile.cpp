#include "core/WholeFile.h"

#include <QSaveFile>

namespace qv {

bool commitWhole(QSaveFile &file, QString *error)
{
    // The buffer is written out here, where a failure is still ours to see.
    if (file.error() == QFileDevice::NoError && file.flush() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();  // an open file is then thrown away, never renamed
    return false;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(bytes);  // a short write is an error commitWhole sees
    return commitWhole(file, error);
}

}  // namespace qv
