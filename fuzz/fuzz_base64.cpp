// Any bytes to the decoder; encoding what came out and decoding it again
// must give the same bytes.
#include "core/Base64.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray decoded = qv::decodeBase64Bytes(QString::fromLatin1(bytes));
    if (qv::decodeBase64Bytes(qv::encodeBase64Bytes(decoded)) != decoded)
        __builtin_trap();
    if (qv::decodeBase64Bytes(qv::encodeBase64Bytes(bytes)) != bytes)
        __builtin_trap();
    qv::decodeStoredText(QString::fromUtf8(bytes));
    return 0;
}
