#include "core/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qv {

namespace {
constexpr char CodePageName[] = "windows-1251";
constexpr char Substitute = 0x1A;  // what the encoder writes for a character it lacks

// Looking a code page up by name costs far more than converting a short text,
// and an update run converts tens of thousands: each thread keeps one of each,
// its state cleared before every use.
QStringEncoder &sharedEncoder()
{
    thread_local QStringEncoder encoder(CodePageName);
    encoder.resetState();
    return encoder;
}

QStringDecoder &sharedDecoder()
{
    thread_local QStringDecoder decoder(CodePageName);
    decoder.resetState();
    return decoder;
}

// The code page agrees with ASCII below 0x80. Settings files and most lists
// are plain ASCII, so they need no converter: opening one at the start costs
// more than all the texts it would convert then.
bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    return true;
}
}  // namespace

QByteArray toAnsi(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder &encoder = sharedEncoder();
    Q_ASSERT(encoder.isValid());
    QByteArray bytes = encoder.encode(text);
    if (!bytes.contains(Substitute))
        return bytes;
    // The encoder marks unmappable characters with 0x1A; the program has always
    // written "?" there. Re-encode per character to tell a real U+001A apart.
    bytes.clear();
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            len = 2;
        const QStringView one = text.mid(i, len);
        i += len - 1;
        if (one.size() == 1 && one.at(0).unicode() == 0x1A) {
            bytes.append(Substitute);
            continue;
        }
        QStringEncoder &single = sharedEncoder();
        const QByteArray b = single.encode(one);
        bytes.append(b.size() == 1 && b.at(0) != Substitute ? b : QByteArray("?"));
    }
    return bytes;
}

QString fromAnsi(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder &decoder = sharedDecoder();
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

}  // namespace qv
