#include "LinkLabel.h"

#include "AccessibleControls.h"

#include <QKeyEvent>
#include <QPainter>

namespace qv {

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    installAccessibleControls();
    // Tab only: a click opens the link, it does not park the focus there.
    setFocusPolicy(Qt::TabFocus);
}

QString LinkLabel::linkName() const
{
    if (!accessibleName().isEmpty())
        return accessibleName();
    // Leading blanks and wrapped lines are layout, not words.
    const QString shown = text().simplified();
    return shown.isEmpty() ? toolTip() : shown;
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        event->accept();
        emit activated();
        return;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The highlight colour reads on the about window's black as on paper.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LinkLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    update();
}

void LinkLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}

}  // namespace qv
