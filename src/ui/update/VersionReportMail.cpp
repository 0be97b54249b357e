#include "ui/update/VersionReportMail.h"

#include "core/CodePage.h"
#include "core/SiteConfig.h"

namespace qv {

namespace {
// Every byte but letters, digits and "-._~" as %XX with upper-case digits.
QString escaped(const QString &text, MailEscapes escapes)
{
    const QByteArray bytes = escapes == MailEscapes::CodePage ? toAnsi(text) : text.toUtf8();
    return QString::fromLatin1(bytes.toPercentEncoding());
}
}  // namespace

QString versionReportMail(const QString &serverVersion, const QString &runningVersion,
                          MailEscapes escapes)
{
    const QString subject = QStringLiteral("[Quirkvale] Устаревшая версия на сайте");
    const QString body = QStringLiteral("Версия на сайте: ") + serverVersion +
                         QStringLiteral("\r\nВерсия пользователя: ") + runningVersion +
                         QStringLiteral("\r\nПожалуйста, обновите версию программы на сайте.");
    return QStringLiteral("mailto:") + site::reportMail() + QStringLiteral("?subject=") +
           escaped(subject, escapes) + QStringLiteral("&body=") + escaped(body, escapes);
}

}  // namespace qv
