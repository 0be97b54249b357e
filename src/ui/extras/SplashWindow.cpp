#include "ui/extras/SplashWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/extras/ExtrasCommon.h"
#include "ui/extras/SplashPictureWindow.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace qv {

SplashWindow::SplashWindow(Services &services, std::function<void()> showMain, QWidget *parent)
    : QWidget(parent, extras::PictureWindowFlags)
    , m_services(services)
    , m_showMain(std::move(showMain))
{
    setObjectName(QStringLiteral("frmLogo"));
    setAttribute(Qt::WA_DeleteOnClose);
    extras::setBackground(this, Qt::black);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(twipsRect(0, 0, FullWidth, FullHeight));
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.png")));
    picture->installEventFilter(this);

    // The hot spot: transparent, above the picture.
    hotSpot = new QLabel(this);
    hotSpot->setObjectName(QStringLiteral("Label1"));
    hotSpot->setGeometry(twipsRect(1920, 840, 2415, 1455));
    hotSpot->setAttribute(Qt::WA_TranslucentBackground);
    hotSpot->raise();
    hotSpot->installEventFilter(this);

    growTimer = new QTimer(this);
    growTimer->setObjectName(QStringLiteral("Timer1"));
    growTimer->setInterval(10);
    connect(growTimer, &QTimer::timeout, this, &SplashWindow::growStep);
    closeTimer = new QTimer(this);
    closeTimer->setObjectName(QStringLiteral("Timer2"));
    closeTimer->setInterval(100);
    connect(closeTimer, &QTimer::timeout, this, &SplashWindow::closeWhenGrown);

    // Load.
    setProgramIcon(this);
    m_widthTw = 0;
    m_heightTw = 0;
    applySize();
    applyLook(this, m_services.prompter);
    growTimer->start();
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::applySize()
{
    // A window cannot be smaller than one pixel; the twips size is what counts.
    const QSize px(std::max(1, tw(m_widthTw)), std::max(1, tw(m_heightTw)));
    const QRect screen = extras::screenRect();
    // Centre in twips with fractions kept, then down to pixels.
    const double left = screen.x() + screen.width() / 2.0 - m_widthTw / 30.0;
    const double top = screen.y() + screen.height() / 2.0 - m_heightTw / 30.0;
    setGeometry(qRound(left), qRound(top), px.width(), px.height());
}

void SplashWindow::growStep()
{
    // 250 twips is not a whole number of pixels: the sizes are kept in twips
    // and a step that would pass the full size stops at it.
    if (m_widthTw != FullWidth)
        m_widthTw = std::min(FullWidth, m_widthTw + WidthStep);
    if (m_heightTw != FullHeight)
        m_heightTw = std::min(FullHeight, m_heightTw + HeightStep);
    applySize();
    if (m_widthTw == FullWidth && m_heightTw == FullHeight && !closeTimer->isActive())
        closeTimer->start();  // a running closeTimer keeps its interval
}

void SplashWindow::closeWhenGrown() { closeAndShowMain(); }

void SplashWindow::closeAndShowMain()
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    growTimer->stop();
    closeTimer->stop();
    // The main window must appear even if closing the splash goes wrong.
    std::function<void()> showMain = m_showMain;
    close();
    if (showMain)
        showMain();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && widget
            && widget->rect().contains(mouse->position().toPoint())) {
            if (watched == hotSpot) {
                showFernGrove();
                return true;
            }
            if (watched == picture) {
                closeAndShowMain();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
