#include "ui/extras/SplashPictureWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/extras/ExtrasCommon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace qv {

namespace {

using Picture = SplashPictureWindow::Picture;

struct PictureLook {
    const char *objectName;
    const char *resource;
    int widthTwips;
    int heightTwips;
    bool centred;  // else where the system puts new windows
    Qt::GlobalColor background;
};

const PictureLook &lookOf(Picture picture)
{
    static const PictureLook fernGrove{"frmLogo2", ":/pictures/logo2.png", 7095, 3825, true,
                                       Qt::black};
    static const PictureLook hatchedEgg{"frmLogo3", ":/pictures/logo3.png", 7125, 4770, false,
                                        Qt::white};
    return picture == Picture::FernGrove ? fernGrove : hatchedEgg;
}

QPointer<SplashPictureWindow> &windowOf(Picture picture)
{
    static QPointer<SplashPictureWindow> fernGrove;
    static QPointer<SplashPictureWindow> hatchedEgg;
    return picture == Picture::FernGrove ? fernGrove : hatchedEgg;
}

}  // namespace

SplashPictureWindow::SplashPictureWindow(Picture picture)
    : QWidget(nullptr, extras::PictureWindowFlags), m_which(picture)
{
    const PictureLook &look = lookOf(picture);
    m_picture = QPixmap(QString::fromLatin1(look.resource));
    m_background = look.background;
    setObjectName(QString::fromLatin1(look.objectName));
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(tw(look.widthTwips), tw(look.heightTwips));
    setFixedSize(size);
    if (look.centred)
        move(extras::centredOnScreen(size));
}

SplashPictureWindow *SplashPictureWindow::instance(Picture picture)
{
    return windowOf(picture).data();
}

SplashPictureWindow *SplashPictureWindow::open(Picture picture)
{
    QPointer<SplashPictureWindow> &window = windowOf(picture);
    if (window) {
        window->show();
        window->raise();
        return window;
    }
    window = new SplashPictureWindow(picture);
    window->show();
    return window;
}

void SplashPictureWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.drawPixmap(0, 0, m_picture);
}

void SplashPictureWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setProgramIcon(this);
    if (m_which == Picture::FernGrove) {
        open(Picture::HatchedEgg);
        return;
    }
    if (SplashPictureWindow *grove = instance(Picture::FernGrove))
        grove->close();
    close();
}

}  // namespace qv
