#include "ui/extras/FernGroveWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/extras/ExtrasCommon.h"
#include "ui/extras/HatchedEggWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace qv {

namespace {
QPointer<FernGroveWindow> &fernGroveInstance()
{
    static QPointer<FernGroveWindow> window;
    return window;
}
}  // namespace

FernGroveWindow::FernGroveWindow(QWidget *parent)
    : QWidget(parent, extras::PictureWindowFlags)
    , m_picture(QStringLiteral(":/pictures/logo2.png"))
{
    setObjectName(QStringLiteral("frmLogo2"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(tw(7095), tw(3825));
    setFixedSize(size);
    move(extras::centredOnScreen(size));
}

FernGroveWindow *FernGroveWindow::instance() { return fernGroveInstance().data(); }

void FernGroveWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawPixmap(0, 0, m_picture);
}

void FernGroveWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setProgramIcon(this);
    showHatchedEgg();
}

FernGroveWindow *showFernGrove() { return extras::showSingle(fernGroveInstance()); }

}  // namespace qv
