#pragma once

#include <QString>

class QPlainTextEdit;

namespace qv {

// A multi-line box's content as a record keeps it: CR LF line breaks (the box
// itself hands out bare line feeds).
QString recordText(const QPlainTextEdit *box);

}  // namespace qv
