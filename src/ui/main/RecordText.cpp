#include "ui/main/RecordText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace qv {

QString recordText(const QPlainTextEdit *box)
{
    // The raw text keeps every character as stored; a paragraph break is
    // U+2029 there and a Shift+Enter line break U+2028. CR and LF never
    // reach the document, they become paragraph breaks when set.
    const QString raw = box->document()->toRawText();
    QString text = QStringLiteral("");  // an emptied box is an empty text, never a null one
    text.reserve(raw.size() + raw.size() / 16);
    for (const QChar c : raw) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            text += QStringLiteral("\r\n");
            break;
        default:
            text += c;
        }
    }
    return text;
}

void setUpRecordBox(QPlainTextEdit *box)
{
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
}

}  // namespace qv
