#pragma once

#include <QPushButton>

namespace qv {

// A push button whose caption wraps onto several lines when it is wider than
// the button, as the classic dialog buttons did.
class WrapButton final : public QPushButton {
    Q_OBJECT

public:
    explicit WrapButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace qv
