#pragma once

#include <QLabel>

namespace qv {

// A label or picture that is a link. Tab stops on it and a frame shows the
// focus; Enter or Space activate it, as does a screen reader, which sees a
// link named by the text, or by the tooltip when there is none. Mouse clicks
// stay with the window that holds it, which has its own ways with them.
class LinkLabel final : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // What the link is called when it is announced.
    QString linkName() const;
    void activate() { emit activated(); }

signals:
    // By Enter, Space or a screen reader's press action.
    void activated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

}  // namespace qv
