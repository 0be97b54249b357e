#include "update/CurlDownloader.h"

#include "update/CurlBatch.h"
#include "update/CurlTransfer.h"

#include <QUrl>

namespace qv {

CurlDownloader::CurlDownloader() : CurlDownloader(Options{}) {}

CurlDownloader::CurlDownloader(const Options &options) : m_options(options), d(new Impl) {}

CurlDownloader::~CurlDownloader() = default;

namespace {

bool isUnreserved(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

int upperHexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isLowerAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// A lower-case host name of dot-separated labels (no label empty or with a
// hyphen at either end) and an optional port 1 to 65535 without leading zeros.
bool isPlainAuthority(QStringView authority)
{
    const qsizetype colon = authority.indexOf(u':');
    const QStringView host = colon < 0 ? authority : authority.left(colon);
    for (const QStringView label : host.split(u'.')) {
        if (label.isEmpty() || !isLowerAlnum(label.front().unicode()) ||
            !isLowerAlnum(label.back().unicode()))
            return false;
        for (const QChar c : label) {
            if (!isLowerAlnum(c.unicode()) && c != u'-')
                return false;
        }
    }
    if (colon < 0)
        return true;
    const QStringView port = authority.mid(colon + 1);
    if (port.isEmpty() || port.size() > 5 || port.front() == u'0')
        return false;
    for (const QChar c : port) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return port.toInt() <= 65535;
}

// True when QUrl would give the address back unchanged: "http" or "https", a
// plain authority, and a path of unreserved characters, "/", "!" and
// upper-case escapes of anything else. That is the form of every address of
// an update run, and parsing ten thousand of them with QUrl took a tenth of
// the run.
bool isPlainEncoded(QStringView url)
{
    qsizetype i = 0;
    if (url.startsWith(u"http://"))
        i = 7;
    else if (url.startsWith(u"https://"))
        i = 8;
    else
        return false;
    const qsizetype pathStart = url.indexOf(u'/', i);
    if (pathStart < 0 || !isPlainAuthority(url.mid(i, pathStart - i)))
        return false;
    i = pathStart;
    for (; i < url.size(); ++i) {
        const char16_t c = url[i].unicode();
        if (isUnreserved(c) || c == u'/' || c == u'!')
            continue;
        if (c != u'%' || i + 2 >= url.size())
            return false;
        const int high = upperHexValue(url[i + 1].unicode());
        const int low = upperHexValue(url[i + 2].unicode());
        // QUrl writes an escaped unreserved character plainly.
        if (high < 0 || low < 0 || isUnreserved(char16_t(high * 16 + low)))
            return false;
        i += 2;
    }
    return true;
}

}  // namespace

QByteArray encodedUrl(const QString &url)
{
    if (isPlainEncoded(url))
        return url.toLatin1();
    return QUrl(url, QUrl::TolerantMode).toEncoded();
}

DownloadResult CurlDownloader::downloadFile(const QString &url, const QString &filePath,
                                            qint64 maxBytes)
{
    if (!d->curl)
        return curlx::failedBeforeTransfer(url, DownloadFailure::Other,
                                           QStringLiteral("libcurl could not be initialised"));

    // The body goes to a temporary file beside the target and is renamed into
    // place only when complete. No sync to disk: the files of an update run
    // are scratch copies, and a sync per file would cost more than the fetch.
    curlx::PartFile file(filePath);
    if (!file.open())
        return curlx::failedBeforeTransfer(url, file.error(), file.errorString());
    curlx::Sink sink;
    sink.start(file.device(), maxBytes, m_options.stallMs);

    // Reset clears the previous transfer's options but keeps the open
    // connection, which the next download to the same server reuses.
    curl_easy_reset(d->curl);
    curlx::setTransferOptions(d->curl, encodedUrl(url), m_options, sink, d->errorBuffer);
    const CURLcode code = curl_easy_perform(d->curl);
    // A single download is never repeated: the site submission is one too.
    return curlx::finishTransfer(d->curl, code, url, sink, file, d->errorBuffer).result;
}

}  // namespace qv
