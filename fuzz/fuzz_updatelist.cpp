// Any bytes as a table's spisok.txt from the update server. new.txt holds, as
// read, exactly the list lines whose titles the database lacks (asked one by
// one as the record windows ask), and a record file saved under a title line
// lands in the table's base folder and nowhere else.
#include "FuzzSupport.h"

#include "core/Base64.h"
#include "update/UpdateFiles.h"

#include <QDir>
#include <QSet>

namespace {

const QString Table = QStringLiteral("Games");

// A catalogue with a few titles, made once for the run.
bool makeDatabase()
{
    if (!qv::fuzz::catalogue().create())
        return false;
    for (const char *title : {"Doom", "ёжик", "Sam's", "Пустая"})
        if (!qv::fuzz::catalogue().insertRecord(Table, QString::fromUtf8(title), QStringLiteral("x")))
            return false;
    return true;
}

QSet<QString> entries(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

// Saves an empty record file where the update run would save the record of
// line, and looks at what appeared.
void checkSavedInBase(const QString &line)
{
    const QString base = qv::update::baseDir(Table);
    const QString path = qv::update::recordPathIn(base, line);
    qv::fuzz::check(path == qv::update::recordPath(Table, line),
                    "both record paths agree");
    if (path.isEmpty())
        return;  // never downloaded
    const QSet<QString> around = entries(qv::update::tableTmpDir(Table));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;  // a name the file system refuses, such as one too long
    file.close();
    qv::fuzz::check(entries(base) == QSet<QString>{line}, "the record file is the title line in base");
    qv::fuzz::check(entries(qv::update::tableTmpDir(Table)) == around,
                    "nothing appears beside the base folder");
    qv::fuzz::check(file.remove(), "the record file can be removed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::programDir();
    static const bool ready = makeDatabase() && QDir().mkpath(qv::update::baseDir(Table));
    if (!ready)
        return 0;
    const QString list = qv::update::listPath(Table);
    if (!qv::fuzz::writeFile(list, qv::fuzz::bytesOf(data, size)))
        return 0;

    const int count = qv::update::checkNewTitles(qv::fuzz::catalogue(), Table).count;
    qv::fuzz::check(count >= 0, "a readable list is checked");
    const std::optional<QStringList> lines = qv::update::readTextLines(list);
    qv::fuzz::check(lines.has_value(), "a written list can be read");

    const std::optional<QStringList> written = qv::update::readTextLines(qv::update::newListPath(Table));
    qv::fuzz::check(written && written->size() == count, "new.txt has as many lines as counted");
    const QStringList titles = qv::update::newTitleLines(Table);
    qv::fuzz::check(titles.size() == count, "every new line gives a title line");

    // The answer title by title, for short lists.
    if (lines->size() <= 64) {
        QStringList expectedNew;
        for (const QString &line : *lines) {
            qv::fuzz::check(!line.contains(QLatin1Char('\n')), "a list line holds no line feed");
            const QString trimmed = qv::update::trimBlanks(line);
            if (trimmed.isEmpty())
                continue;
            bool exists = false;
            qv::fuzz::check(bool(qv::fuzz::catalogue().recordExists(Table, qv::decodeStoredText(trimmed), exists)),
                            "the catalogue answers");
            if (!exists)
                expectedNew.append(line);
        }
        qv::fuzz::check(written == expectedNew, "new.txt holds the new list lines as read");
    }
    for (qsizetype i = 0; i < titles.size() && i < 16; ++i)
        checkSavedInBase(titles.at(i));
    return 0;
}
