#include "ui/extras/frmLogo.h"

#include "platform/WindowHelpers.h"
#include "ui/extras/ExtrasCommon.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qv {

namespace {
// Borderless, without a taskbar button.
constexpr Qt::WindowFlags PictureWindow = Qt::SplashScreen | Qt::FramelessWindowHint;

QPointer<frmLogo2> &logo2Instance()
{
    static QPointer<frmLogo2> window;
    return window;
}
QPointer<frmLogo3> &logo3Instance()
{
    static QPointer<frmLogo3> window;
    return window;
}
}  // namespace

frmLogo::frmLogo(Services &services, std::function<void()> showMain, QWidget *parent)
    : QWidget(parent, PictureWindow)
    , m_services(services)
    , m_showMain(std::move(showMain))
{
    setObjectName(QStringLiteral("frmLogo"));
    setAttribute(Qt::WA_DeleteOnClose);
    extras::setBackground(this, Qt::black);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(0, 0, FullWidth, FullHeight));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.png")));
    Image1->installEventFilter(this);

    // The hot spot: transparent, above the picture.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(1920, 840, 2415, 1455));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->raise();
    Label1->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &frmLogo::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &frmLogo::Timer2_Timer);

    // Load.
    setProgramIcon(this);
    m_widthTw = 0;
    m_heightTw = 0;
    applySize();
    applyLook(this, m_services.prompter);
    Timer1->start();
}

frmLogo::~frmLogo() = default;

void frmLogo::applySize()
{
    // A window cannot be smaller than one pixel; the twips size is what counts.
    const QSize px(std::max(1, tw(m_widthTw)), std::max(1, tw(m_heightTw)));
    const QRect screen = extras::screenRect();
    // Centre in twips with fractions kept, then down to pixels.
    const double left = screen.x() + screen.width() / 2.0 - m_widthTw / 30.0;
    const double top = screen.y() + screen.height() / 2.0 - m_heightTw / 30.0;
    setGeometry(qRound(left), qRound(top), px.width(), px.height());
}

void frmLogo::Timer1_Timer()
{
    // 250 twips is not a whole number of pixels: the sizes are kept in twips
    // and a step that would pass the full size stops at it.
    if (m_widthTw != FullWidth)
        m_widthTw = std::min(FullWidth, m_widthTw + WidthStep);
    if (m_heightTw != FullHeight)
        m_heightTw = std::min(FullHeight, m_heightTw + HeightStep);
    applySize();
    if (m_widthTw == FullWidth && m_heightTw == FullHeight && !Timer2->isActive())
        Timer2->start();  // a running Timer2 keeps its interval
}

void frmLogo::Timer2_Timer() { closeAndShowMain(); }

void frmLogo::closeAndShowMain()
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    Timer1->stop();
    Timer2->stop();
    // The main window must appear even if closing the splash goes wrong.
    std::function<void()> showMain = m_showMain;
    close();
    if (showMain)
        showMain();
}

bool frmLogo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && widget
            && widget->rect().contains(mouse->position().toPoint())) {
            if (watched == Label1) {
                showLogo2();
                return true;
            }
            if (watched == Image1) {
                closeAndShowMain();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// frmLogo2 ------------------------------------------------------------------

frmLogo2::frmLogo2(QWidget *parent)
    : QWidget(parent, PictureWindow)
    , m_picture(QStringLiteral(":/pictures/logo2.png"))
{
    setObjectName(QStringLiteral("frmLogo2"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(tw(7095), tw(3825));
    setFixedSize(size);
    move(extras::centredOnScreen(size));
}

frmLogo2 *frmLogo2::instance() { return logo2Instance().data(); }

void frmLogo2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawPixmap(0, 0, m_picture);
}

void frmLogo2::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setProgramIcon(this);
    showLogo3();
}

// frmLogo3 ------------------------------------------------------------------

frmLogo3::frmLogo3(QWidget *parent)
    : QWidget(parent, PictureWindow)
    , m_picture(QStringLiteral(":/pictures/logo3.png"))
{
    setObjectName(QStringLiteral("frmLogo3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(tw(7125), tw(4770));  // placed where new windows go by default
}

frmLogo3 *frmLogo3::instance() { return logo3Instance().data(); }

void frmLogo3::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawPixmap(0, 0, m_picture);
}

void frmLogo3::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setProgramIcon(this);
    if (frmLogo2 *two = frmLogo2::instance())
        two->close();
    close();
}

// Shows the one instance, bringing an open one forward.
template<typename Window>
Window *showSingle(QPointer<Window> &window)
{
    if (window) {
        window->show();
        window->raise();
        return window;
    }
    window = new Window;
    window->show();
    return window;
}

frmLogo2 *showLogo2() { return showSingle(logo2Instance()); }

frmLogo3 *showLogo3() { return showSingle(logo3Instance()); }

}  // namespace qv
