#pragma once

#include <QPixmap>
#include <QWidget>

namespace qv {

// The second hidden picture, opened from the fern grove: the egg has hatched.
// Clicking it closes both; there is one instance at a time.
class HatchedEggWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HatchedEggWindow(QWidget *parent = nullptr);
    static HatchedEggWindow *instance();  // the open one, or nullptr

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

// Shows the single HatchedEggWindow (creating it when none is open) and returns it.
HatchedEggWindow *showHatchedEgg();

}  // namespace qv
