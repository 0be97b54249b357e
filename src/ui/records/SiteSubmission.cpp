#include "ui/records/SiteSubmission.h"

#include "core/AppState.h"
#include "core/Base64.h"
#include "core/CodePage.h"
#include "core/Downloader.h"
#include "core/Logging.h"
#include "core/SiteConfig.h"
#include "update/UpdateFiles.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace qv {

namespace {

bool isUnreserved(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')':
        return true;
    default:
        return false;
    }
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

}  // namespace

QString urlEncode(const QString &text)
{
    // One byte per character in the code page; the unreserved set is plain
    // ASCII, which the code page keeps as it is.
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = toAnsi(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isUnreserved(c)) {
            out += QLatin1Char(c);
        } else {
            const auto b = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(digits[b >> 4]);
            out += QLatin1Char(digits[b & 15]);
        }
    }
    return out;
}

QString urlDecode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    QString out;
    // Runs of escapes are gathered as bytes so that they decode through the
    // code page together with the plain characters around them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 2 < text.size() &&
            hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
            bytes += char(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2)));
            i += 2;
            continue;
        }
        out += fromAnsi(bytes);
        bytes.clear();
        out += text.at(i);
    }
    out += fromAnsi(bytes);
    return out;
}

QString submissionUrl(const QString &title, const QString &table, const QString &text,
                      const QString &action)
{
    return site::submissionScript() + QStringLiteral("?EggName=") + urlEncode(encodeBase64(title)) +
           QStringLiteral("&EggTable=") + urlEncode(encodeBase64(table)) +
           QStringLiteral("&EggDescr=") + urlEncode(encodeBase64(text)) +
           QStringLiteral("&Action=") + action;
}

void submitRecord(BatchDownloader &downloader, const QString &title, const QString &table,
                  const QString &text, const QString &action,
                  const BatchDownloader::StopRequested &abandoned)
{
    // In the tmp folder, with the part file of its download: a program
    // killed meanwhile leaves nothing beside the catalogue.
    const QString answer = update::tmpDir() + QStringLiteral("UploadEgg.tmp");
    bool received = false;
    downloader.fetchAll({{submissionUrl(title, table, text, action), answer,
                          download_limit::SubmissionAnswer}},
                        1, [&received](qsizetype, const DownloadResult &result) { received = result.ok; },
                        abandoned);
    if (received && fileExists(answer) && !QFile::remove(answer))
        qCWarning(qvUpdate).noquote() << "Cannot remove the site's answer" << answer;
    QDir().rmdir(update::tmpDir());  // only when nothing else is in it
}

void DialogSubmission::send(BatchDownloader &downloader, const QList<QWidget *> &locked,
                            const QString &title, const QString &table, const QString &text,
                            const QString &action)
{
    for (QWidget *control : locked)
        control->setEnabled(false);
    m_sending = true;
    m_abandoned = false;
    submitRecord(downloader, title, table, text, action, [this] { return m_abandoned; });
    m_sending = false;
}

bool DialogSubmission::holdClose()
{
    if (!m_sending)
        return false;
    m_abandoned = true;
    return true;
}

}  // namespace qv
