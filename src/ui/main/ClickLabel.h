#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace qv {

// A label or picture that reports a left click (press and release over it),
// as the main window's banner, its close mark and the count label need.
class ClickLabel final : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Taken here, so a press on the close mark never reaches the banner.
        event->setAccepted(event->button() == Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    }
};

}  // namespace qv
