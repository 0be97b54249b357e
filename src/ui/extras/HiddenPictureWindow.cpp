#include "ui/extras/HiddenPictureWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/extras/ExtrasCommon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QPointer<HiddenPictureWindow> &hiddenInstance()
{
    static QPointer<HiddenPictureWindow> window;
    return window;
}

}  // namespace

HiddenPictureWindow::HiddenPictureWindow(QWidget *parent)
    : QWidget(parent, extras::PictureWindowFlags)
    , m_picture(u":/pictures/hidden.png"_s)
{
    setObjectName(u"frmHiddenPicture"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(tw(4785), tw(7980));
    setFixedSize(size);
    move(extras::centredOnScreen(size));
    extras::setBackground(this, Qt::black);

    closeStrip = new QLabel(QString(), this);
    closeStrip->setObjectName(u"Label1"_s);
    closeStrip->setGeometry(twipsRect(0, 7200, 4815, 855));
    closeStrip->installEventFilter(this);

    setProgramIcon(this);
}

HiddenPictureWindow *HiddenPictureWindow::instance() { return hiddenInstance().data(); }

void HiddenPictureWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

bool HiddenPictureWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == closeStrip && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HiddenPictureWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        close();
}

HiddenPictureWindow *showHiddenPicture() { return extras::showSingle(hiddenInstance()); }

}  // namespace qv
