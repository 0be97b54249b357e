#pragma once

#include <QPixmap>
#include <QWidget>

namespace qv {

// A hidden picture: a fern grove at night. Clicking it opens the hatched egg;
// there is one instance at a time.
class FernGroveWindow final : public QWidget {
    Q_OBJECT
public:
    explicit FernGroveWindow(QWidget *parent = nullptr);
    static FernGroveWindow *instance();  // the open one, or nullptr

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

// Shows the single FernGroveWindow (creating it when none is open) and returns it.
FernGroveWindow *showFernGrove();

}  // namespace qv
