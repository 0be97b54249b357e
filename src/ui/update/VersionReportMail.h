#pragma once

#include <QString>

namespace qv {

// How a mailto: address's escapes are read by the mail programs of a system:
// as bytes of the code page (Windows) or of UTF-8 (Linux and the rest).
enum class MailEscapes { CodePage, Utf8 };

#ifdef Q_OS_WIN
inline constexpr MailEscapes PlatformMailEscapes = MailEscapes::CodePage;
#else
inline constexpr MailEscapes PlatformMailEscapes = MailEscapes::Utf8;
#endif

// The mailto: address of the report that the site announces an older build
// than the user's: subject and body fully percent-encoded, the server's
// version text included, so that it cannot add fields or recipients.
QString versionReportMail(const QString &serverVersion, const QString &runningVersion,
                          MailEscapes escapes = PlatformMailEscapes);

}  // namespace qv
