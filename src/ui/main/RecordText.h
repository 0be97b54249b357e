#pragma once

#include <QString>

class QPlainTextEdit;

namespace qv {

// A multi-line box's content as a record keeps it: every line break the box
// shows becomes CR LF and nothing else changes (a no-break space stays one,
// as toPlainText() would not keep it). Every box that shows a record is read
// through this.
QString recordText(const QPlainTextEdit *box);

// A multi-line box that shows a record: vertical scroll bar, and Tab moves
// the focus on instead of typing a tab character.
void setUpRecordBox(QPlainTextEdit *box);

}  // namespace qv
