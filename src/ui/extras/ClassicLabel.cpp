#include "ui/extras/ClassicLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace qv {

ClassicLabel::ClassicLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
}

QStringList ClassicLabel::wrappedLines(const QString &text, const QFontMetrics &metrics,
                                       int width)
{
    QStringList lines;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &paragraph : normalised.split(QLatin1Char('\n'))) {
        QString line;
        bool lineHasText = false;  // more than blanks
        qsizetype i = 0;
        const qsizetype n = paragraph.size();
        while (i < n) {
            const qsizetype blanksStart = i;
            while (i < n && paragraph.at(i) == QLatin1Char(' '))
                ++i;
            const QString blanks = paragraph.mid(blanksStart, i - blanksStart);
            const qsizetype wordStart = i;
            while (i < n && paragraph.at(i) != QLatin1Char(' '))
                ++i;
            const QString word = paragraph.mid(wordStart, i - wordStart);
            if (word.isEmpty()) {  // blanks at the end of the paragraph
                if (!lineHasText)
                    line += blanks;
                break;
            }
            const QString before = line + blanks;
            if (before.isEmpty() || metrics.horizontalAdvance(before + word) <= width) {
                line = before + word;  // a word too wide for any line stays whole
            } else {
                // Leading blanks make a line of their own; blanks at a break
                // between words go nowhere. The word starts a new line.
                lines.append(lineHasText ? line : before);
                line = word;
            }
            lineHasText = true;
        }
        lines.append(line);
    }
    return lines;
}

QStringList ClassicLabel::shownLines() const
{
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    const int lineHeight = metrics.lineSpacing();
    QStringList shown;
    int y = 0;
    for (const QString &line : wrappedLines(text(), metrics, area.width())) {
        if (y + metrics.height() > area.height())
            break;
        shown.append(line);
        y += lineHeight;
    }
    return shown;
}

void ClassicLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    int y = area.top();
    for (const QString &line : shownLines()) {
        const int w = metrics.horizontalAdvance(line);
        int x = area.left();
        if (alignment() & Qt::AlignHCenter)
            x += (area.width() - w) / 2;
        else if (alignment() & Qt::AlignRight)
            x += area.width() - w;
        p.drawText(x, y + metrics.ascent(), line);
        y += metrics.lineSpacing();
    }
}

}  // namespace qv
