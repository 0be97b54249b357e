#include "ui/extras/HatchedEggWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/extras/ExtrasCommon.h"
#include "ui/extras/FernGroveWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace qv {

namespace {
QPointer<HatchedEggWindow> &hatchedEggInstance()
{
    static QPointer<HatchedEggWindow> window;
    return window;
}
}  // namespace

HatchedEggWindow::HatchedEggWindow(QWidget *parent)
    : QWidget(parent, extras::PictureWindowFlags)
    , m_picture(QStringLiteral(":/pictures/logo3.png"))
{
    setObjectName(QStringLiteral("frmLogo3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(tw(7125), tw(4770));  // placed where new windows go by default
}

HatchedEggWindow *HatchedEggWindow::instance() { return hatchedEggInstance().data(); }

void HatchedEggWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawPixmap(0, 0, m_picture);
}

void HatchedEggWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setProgramIcon(this);
    if (FernGroveWindow *grove = FernGroveWindow::instance())
        grove->close();
    close();
}

HatchedEggWindow *showHatchedEgg() { return extras::showSingle(hatchedEggInstance()); }

}  // namespace qv
