#pragma once

#include <QPixmap>
#include <QWidget>

namespace qv {

// The two hidden pictures behind the splash: a fern grove at night, opened by
// the splash's hot spot or the word "fern", and the hatched egg that a click
// on the grove opens. A click on the egg closes both. Each picture has one
// window at a time.
class SplashPictureWindow final : public QWidget {
    Q_OBJECT

public:
    enum class Picture { FernGrove, HatchedEgg };

    // The open window of picture, or nullptr.
    static SplashPictureWindow *instance(Picture picture);
    // Shows the window of picture (making it when none is open) and returns it.
    static SplashPictureWindow *open(Picture picture);

    Picture picture() const { return m_which; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit SplashPictureWindow(Picture picture);

    Picture m_which;
    QPixmap m_picture;
    QColor m_background;
};

inline SplashPictureWindow *showFernGrove()
{
    return SplashPictureWindow::open(SplashPictureWindow::Picture::FernGrove);
}

}  // namespace qv
