#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace qv {

// The hidden picture behind the word "vex"; a click closes it.
class HiddenPictureWindow final : public QWidget {
    Q_OBJECT

public:
    explicit HiddenPictureWindow(QWidget *parent = nullptr);
    static HiddenPictureWindow *instance();

    QLabel *closeStrip = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
};

HiddenPictureWindow *showHiddenPicture();

}  // namespace qv
