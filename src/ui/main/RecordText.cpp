#include "ui/main/RecordText.h"

#include <QPlainTextEdit>

namespace qv {

QString recordText(const QPlainTextEdit *box)
{
    QString text = box->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

}  // namespace qv
