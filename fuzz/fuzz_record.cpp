// Any bytes as a record file of the update server. Every byte reads as one
// character that writes back as the same byte, and the text the update run
// adds to the catalogue reads back from it unchanged.
#include "FuzzSupport.h"

#include "core/CodePage.h"
#include "core/catalogue/RecordBatch.h"
#include "update/UpdateFiles.h"

namespace {
const QString Table = QStringLiteral("Games");
const QString Title = QStringLiteral("Запись");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::programDir();
    static const bool ready = bool(qv::fuzz::catalogue().create());
    if (!ready)
        return 0;
    const QString path = qv::update::recordPath(Table, Title);
    const QByteArray bytes = qv::fuzz::bytesOf(data, size);
    if (!qv::fuzz::writeFile(path, bytes))
        return 0;

    const std::optional<QString> text = qv::update::readRecordFile(path);
    qv::fuzz::check(text.has_value(), "a record file is read");
    qv::fuzz::check(text->size() == bytes.size(), "one character for every byte");
    qv::fuzz::check(qv::toAnsi(*text) == bytes, "the characters write back as the bytes read");

    qv::RecordBatch batch;
    qv::fuzz::check(batch.open(qv::fuzz::catalogue()) && batch.insert(Table, Title, *text) &&
                        batch.commit(),
                    "the record is added");
    std::optional<QString> stored;
    qv::fuzz::check(bool(qv::fuzz::catalogue().readRecordText(Table, Title, stored)),
                    "the record is read");
    qv::fuzz::check(stored && *stored == *text, "the catalogue keeps the text as read");
    qv::fuzz::check(bool(qv::fuzz::catalogue().deleteRecord(Table, Title)), "the record is deleted");
    return 0;
}
