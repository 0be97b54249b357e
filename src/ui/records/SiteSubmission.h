#pragma once

#include <QString>

namespace qv {

class Downloader;

// Percent-encoding for a query value: the unreserved characters of RFC 2396
// pass, everything else becomes "%" and its Windows-1251 code in upper-case hex.
QString urlEncode(const QString &text);
// The counterpart: "%" and two hexadecimal digits back to the character.
QString urlDecode(const QString &text);

// The address that hands one record to the project site: title, table and
// text travel as Base64, the action ("Add" or "Update") as it is.
QString submissionUrl(const QString &title, const QString &table, const QString &text,
                      const QString &action);

// Sends the record and throws the site's answer away. The record is already
// stored locally, so a failure is deliberately not reported to anyone.
void submitRecord(Downloader &downloader, const QString &title, const QString &table,
                  const QString &text, const QString &action);

}  // namespace qv
