#include "AnimatedButton.h"

#include "AccessibleControls.h"
#include "WindowKeys.h"

#include <QAccessible>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

namespace qv {
namespace {

const QColor kCaptionColour(Qt::black);
const QColor kDisabledCaptionColour(161, 161, 146);

std::function<QPoint()> &cursorPosSource()
{
    static std::function<QPoint()> source;
    return source;
}

QPoint currentCursorPos()
{
    const auto &source = cursorPosSource();
    return source ? source() : QCursor::pos();
}

// "&&" stands for one ampersand; a single "&" marks the access key.
QString withoutMnemonic(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        out.append(caption.at(i));
    }
    return out;
}

}  // namespace

AnimatedButton::AnimatedButton(const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    installAccessibleControls();
    // No key clicks the button, so the focus would only stop on it for
    // nothing: its window's keys run its command instead.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lbl"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAutoFillBackground(false);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setMouseTracking(true);
    m_label->installEventFilter(this);

    m_animationTimer = new QTimer(this);
    m_animationTimer->setObjectName(QStringLiteral("MoveIn"));
    m_animationTimer->setInterval(100);
    connect(m_animationTimer, &QTimer::timeout, this, &AnimatedButton::stepAnimation);

    m_leaveTimer = new QTimer(this);
    m_leaveTimer->setObjectName(QStringLiteral("Timer1"));
    m_leaveTimer->setInterval(10);
    connect(m_leaveTimer, &QTimer::timeout, this, &AnimatedButton::checkPointerLeft);

    m_accessKey = new QShortcut(this);
    m_accessKey->setEnabled(false);
    connect(m_accessKey, &QShortcut::activated, this, &AnimatedButton::clicked);

    applyEnabledLook();
    setCaption(caption);
    m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(palette().color(QPalette::Base));
    refreshFace();
}

AnimatedButton::~AnimatedButton() = default;

QString AnimatedButton::caption() const
{
    return m_caption;
}

void AnimatedButton::setCaption(const QString &text)
{
    m_caption = text;
    m_label->setText(withoutMnemonic(text));
    const QKeySequence key = QKeySequence::mnemonic(text);
    m_accessKey->setKey(key);
    m_accessKey->setEnabled(!key.isEmpty());
    relayout();
    // The caption is the name screen readers announce (the slang language
    // changes it while the window is open).
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

QString AnimatedButton::shownCaption() const
{
    return m_label->text();
}

void AnimatedButton::click()
{
    if (isEnabled())
        emit clicked();
}

void AnimatedButton::setKeyHint(const QList<QKeySequence> &keys)
{
    m_keyHint = keys;
    setToolTip(keyHintText(keys));
}

void AnimatedButton::setEnabled(bool enabled)
{
    // The look follows in changeEvent, so disabling the holding window
    // greys the button the same way.
    QWidget::setEnabled(enabled);
}

void AnimatedButton::setButtonFont(const QFont &font)
{
    // The label inherits the control's font; the font change relayouts.
    setFont(font);
}

void AnimatedButton::setCursorPosSource(std::function<QPoint()> source)
{
    cursorPosSource() = std::move(source);
}

void AnimatedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_surface);
}

void AnimatedButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(palette().color(QPalette::Base));
    m_surface = grown;
    refreshFace();
    relayout();
}

void AnimatedButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshFace();
}

void AnimatedButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (!isEnabled()) {
            // A disabled button keeps its disabled face: an animation left
            // running would paint hover frames over it.
            m_animationTimer->stop();
            m_leaveTimer->stop();
            m_hovering = false;
            m_pressed = false;
            m_clickArmed = false;
        }
        refreshFace();
        applyEnabledLook();
        break;
    case QEvent::FontChange:
        relayout();
        break;
    default:
        break;
    }
}

void AnimatedButton::applyEnabledLook()
{
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, isEnabled() ? kCaptionColour : kDisabledCaptionColour);
    m_label->setPalette(pal);
}

void AnimatedButton::relayout()
{
    m_label->adjustSize();
    m_label->move((width() - m_label->width()) / 2, (height() - m_label->height()) / 2);
}

void AnimatedButton::drawStrip(ButtonFaceSet set, int index)
{
    const QImage &face = buttonFace(set, index);
    if (face.isNull())
        return;
    drawNineSlice(m_surface, face);
    m_lastDrawn = {set, index};
    update();
}

void AnimatedButton::drawFace(int index)
{
    drawStrip(ButtonFaceSet::Pc, index);
}

void AnimatedButton::refreshFace()
{
    drawFace(isEnabled() ? FaceNormal : FaceDisabled);
}

void AnimatedButton::stepAnimation()
{
    drawStrip(m_pressed ? ButtonFaceSet::Downs : ButtonFaceSet::Moves, m_frame);
    m_frame += m_forward ? 1 : -1;
    if (m_frame == 5 || m_frame == -1) {
        m_pressed = false;
        m_animationTimer->stop();
    }
}

void AnimatedButton::checkPointerLeft()
{
    const QPoint p = mapFromGlobal(currentCursorPos());
    if (p.x() >= 0 && p.y() >= 0 && p.x() <= width() && p.y() <= height())
        return;
    m_leaveTimer->stop();
    m_hovering = false;
    m_pressed = false;
    m_frame = 4;
    m_forward = false;
    m_animationTimer->start();
}

void AnimatedButton::pointerMoved(Qt::MouseButtons held, QPointF pos)
{
    m_leaveTimer->start();
    if (pos.x() < 0 || pos.y() < 0 || pos.x() > width() || pos.y() > height())
        return;
    emit mouseMoved();
    if (held & Qt::LeftButton) {
        drawFace(FacePressed);
    } else if (!m_hovering) {
        m_hovering = true;
        m_frame = 0;
        m_pressed = false;
        m_forward = true;
        m_animationTimer->start();
    }
}

void AnimatedButton::buttonDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    m_clickArmed = true;
    m_animationTimer->stop();
    drawFace(FacePressed);
}

void AnimatedButton::buttonUp(Qt::MouseButton button, bool overControl)
{
    if (button != Qt::LeftButton)
        return;
    const bool click = m_clickArmed && overControl;
    m_clickArmed = false;
    if (m_animationTimer->isActive()) {
        m_pressed = false;
        m_animationTimer->stop();
        drawFace(FaceHover);
    } else {
        m_pressed = true;
        m_forward = true;
        m_frame = 0;
        m_animationTimer->start();
    }
    if (click)
        emit clicked();
}

void AnimatedButton::mousePressEvent(QMouseEvent *event)
{
    buttonDown(event->button());
}

void AnimatedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is not a press of its own: no
    // mouseDown, no pressed face, and its release raises no second click.
    event->accept();
}

void AnimatedButton::mouseMoveEvent(QMouseEvent *event)
{
    pointerMoved(event->buttons(), event->position());
}

void AnimatedButton::mouseReleaseEvent(QMouseEvent *event)
{
    buttonUp(event->button(), rect().contains(event->position().toPoint()));
}

void AnimatedButton::keyPressEvent(QKeyEvent *event)
{
    // No key clicks the button (its access key aside). Space and Enter stop
    // here, so a focused button never lets a dialog's default button act in
    // its place; every other key goes on to the window (Escape closes a
    // dialog, the window's own keys still work).
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        break;
    default:
        event->ignore();
    }
}

bool AnimatedButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_label || !isEnabled())
        return QWidget::eventFilter(watched, event);
    // The label passes its mouse traffic on with its own coordinates, as the
    // holding window expects from a click on the caption.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        buttonDown(me->button());
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        pointerMoved(me->buttons(), me->position());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint inControl = m_label->mapToParent(me->position().toPoint());
        buttonUp(me->button(), rect().contains(inControl));
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

}  // namespace qv
