#pragma once

#include "core/Downloader.h"

#include <QList>
#include <QString>

class QWidget;

namespace qv {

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
// stored locally, so a failure is deliberately not reported to anyone. The
// calling thread's event loop runs meanwhile; abandoned() true ends the wait.
void submitRecord(BatchDownloader &downloader, const QString &title, const QString &table,
                  const QString &text, const QString &action,
                  const BatchDownloader::StopRequested &abandoned);

// A record dialog's submission after the record was stored: while it is sent
// the dialog is painted, the given controls are disabled so that nothing
// starts again, and a close asked for meanwhile only ends the wait (the
// dialog closes when the submission returns).
class DialogSubmission {
public:
    void send(BatchDownloader &downloader, const QList<QWidget *> &locked, const QString &title,
              const QString &table, const QString &text, const QString &action);
    // For the dialog's reject(): true when the close must wait for the
    // submission, which it ends.
    bool holdClose();

private:
    bool m_sending = false;
    bool m_abandoned = false;
};

}  // namespace qv
