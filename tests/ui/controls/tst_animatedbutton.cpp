#include "ui/controls/AnimatedButton.h"
#include "ui/controls/WindowKeys.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using qv::ButtonFaceSet;
using qv::AnimatedButton;

namespace {

QString faceName(AnimatedButton::DrawnFace f)
{
    static const char *const sets[] = {"pc", "moves", "downs"};
    return QLatin1String(sets[int(f.set)]) + QString::number(f.index);
}

// The control's signals in the order they were raised.
struct EventLog {
    QStringList entries;

    explicit EventLog(AnimatedButton &b)
    {
        QObject::connect(&b, &AnimatedButton::clicked, &b, [this] { entries << u"Click"_s; });
        QObject::connect(&b, &AnimatedButton::mouseMoved, &b, [this] { entries << u"MouseMove"_s; });
    }
    QString take()
    {
        const QString all = entries.join(u"; "_s);
        entries.clear();
        return all;
    }
};

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent ev(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

void move(QWidget *w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
void press(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b);
}
void release(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

QTimer *animationTimer(AnimatedButton &b) { return b.findChild<QTimer *>(u"MoveIn"_s); }
QTimer *leaveTimer(AnimatedButton &b) { return b.findChild<QTimer *>(u"Timer1"_s); }

// Steps the animation timer by hand; returns the frames drawn, in order.
QString tick(AnimatedButton &b, int times)
{
    QStringList drawn;
    for (int i = 0; i < times && animationTimer(b)->isActive(); ++i) {
        b.stepAnimation();
        drawn << faceName(b.lastDrawn());
    }
    return drawn.join(u' ');
}
QString tickToEnd(AnimatedButton &b) { return tick(b, 100); }

const QPoint kInside(50, 12);
const QPoint kOutside(150, 12);

}  // namespace

class tst_AnimatedButton final : public QObject {
    Q_OBJECT

    QPoint m_cursor;  // global position the leave watch sees

    // Where the leave watch should see the pointer, in the button's pixels.
    void pointAt(AnimatedButton &b, QPoint local) { m_cursor = b.mapToGlobal(local); }

private slots:
    void init()
    {
        AnimatedButton::setCursorPosSource([this] { return m_cursor; });
    }
    void cleanup() { AnimatedButton::setCursorPosSource({}); }

    void surfaceFollowsSize();

    void hoverPressRelease();
    void pressDuringHoverStopsIt();
    void doubleClickClicksOnce();
    void leaveFadesBack_data();
    void leaveFadesBack();
    void pressLeaveRelease_data();
    void pressLeaveRelease();
    void otherButtonsRaiseNothing_data();
    void otherButtonsRaiseNothing();
    void keysDoNotClick_data();
    void keysDoNotClick();
    void disabledButton();
    void labelForwardsMouse();
    void captionRecentres();
    void accessKeyClicks();
    void fontFollowsWindowUntilSet();
    void realTimersRunAnimationAndLeaveWatch();
    void windowKeysClickOnlyWhileEnabled();
    void screenReaderSeesAPushButton();
};

// ---- surface ---------------------------------------------------------------

void tst_AnimatedButton::surfaceFollowsSize()
{
    AnimatedButton b(u"OK"_s);
    b.resize(60, 24);
    b.show();
    QCOMPARE(b.surface().size(), QSize(60, 24));
    QCOMPARE(faceName(b.lastDrawn()), u"pc0"_s);
    QImage expected(60, 24, QImage::Format_RGB32);
    qv::drawNineSlice(expected, qv::buttonFace(ButtonFaceSet::Pc, 0));
    QCOMPARE(b.surface(), expected);
    QCOMPARE(b.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(0, 0) & 0xFFFFFF,
             QRgb(0xDDD7C5));
}

// ---- animation and events -------------------------------------------------

void tst_AnimatedButton::hoverPressRelease()
{
    AnimatedButton b(u"OK"_s);
    b.resize(100, 25);
    b.show();
    EventLog log(b);
    QCOMPARE(animationTimer(b)->interval(), 100);
    QCOMPARE(leaveTimer(b)->interval(), 10);
    QVERIFY(!animationTimer(b)->isActive());
    QVERIFY(!leaveTimer(b)->isActive());

    move(&b, kInside);
    QCOMPARE(log.take(), u"MouseMove"_s);
    QVERIFY(leaveTimer(b)->isActive());
    QVERIFY(b.animationState().hovering);
    // Further moves while hovering do not restart the animation.
    QCOMPARE(tick(b, 2), u"moves0 moves1"_s);
    move(&b, kInside + QPoint(1, 0));
    QCOMPARE(b.animationState().frame, 2);
    log.take();
    QCOMPARE(tickToEnd(b), u"moves2 moves3 moves4"_s);
    QVERIFY(!animationTimer(b)->isActive());

    press(&b, kInside);
    QCOMPARE(faceName(b.lastDrawn()), u"pc1"_s);
    move(&b, kInside + QPoint(3, 1), Qt::LeftButton);
    QCOMPARE(faceName(b.lastDrawn()), u"pc1"_s);
    release(&b, kInside);
    QCOMPARE(log.take(), u"MouseMove; Click"_s);

    const auto s = b.animationState();
    QVERIFY(s.pressed);
    QVERIFY(s.forward);
    QCOMPARE(s.frame, 0);
    QCOMPARE(tickToEnd(b), u"downs0 downs1 downs2 downs3 downs4"_s);
    QVERIFY(!b.animationState().pressed);
    QVERIFY(b.animationState().hovering);
    QVERIFY(log.entries.isEmpty());
}

void tst_AnimatedButton::pressDuringHoverStopsIt()
{
    AnimatedButton b(u"OK"_s);
    b.resize(100, 25);
    b.show();
    move(&b, kInside);
    tick(b, 2);
    press(&b, kInside);
    QVERIFY(!animationTimer(b)->isActive());
    QCOMPARE(faceName(b.lastDrawn()), u"pc1"_s);
}

void tst_AnimatedButton::doubleClickClicksOnce()
{
    AnimatedButton b(u"OK"_s);
    b.resize(100, 25);
    b.show();
    EventLog log(b);
    press(&b, kInside);
    release(&b, kInside);
    tick(b, 1);
    sendMouse(&b, QEvent::MouseButtonDblClick, kInside, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(faceName(b.lastDrawn()), u"downs0"_s);  // no pressed face for it
    release(&b, kInside);
    QCOMPARE(faceName(b.lastDrawn()), u"pc3"_s);
    QVERIFY(!animationTimer(b)->isActive());
    QVERIFY(!b.animationState().pressed);
    QCOMPARE(log.take(), u"Click"_s);
}

void tst_AnimatedButton::leaveFadesBack_data()
{
    QTest::addColumn<int>("ticksBeforeLeave");
    QTest::newRow("after the hover animation") << 5;
    QTest::newRow("during the hover animation") << 2;
    QTest::newRow("before the first frame") << 0;
}

void tst_AnimatedButton::leaveFadesBack()
{
    QFETCH(int, ticksBeforeLeave);
    AnimatedButton b(u"OK"_s);
    b.resize(100, 25);
    b.show();
    move(&b, kInside);
    tick(b, ticksBeforeLeave);

    // Edges count as inside.
    for (QPoint edge : {QPoint(0, 0), QPoint(100, 25), kInside}) {
        pointAt(b, edge);
        b.checkPointerLeft();
    }
    QVERIFY(leaveTimer(b)->isActive());
    QVERIFY(b.animationState().hovering);

    pointAt(b, QPoint(101, 12));
    b.checkPointerLeft();
    QVERIFY(!leaveTimer(b)->isActive());  // so the leave is handled once
    const auto s = b.animationState();
    QVERIFY(!s.hovering);
    QVERIFY(!s.forward);
    QCOMPARE(s.frame, 4);
    QCOMPARE(tickToEnd(b), u"moves4 moves3 moves2 moves1 moves0"_s);

    // Coming back starts the hover strip from its first frame.
    pointAt(b, kInside);
    move(&b, kInside);
    QCOMPARE(tick(b, 1), u"moves0"_s);
    QVERIFY(b.animationState().hovering);
}

void tst_AnimatedButton::pressLeaveRelease_data()
{
    QTest::addColumn<int>("ticksBeforeRelease");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("releaseAnimation");
    QTest::newRow("released while fading") << 2 << u"pc3"_s << false;
    QTest::newRow("released after fading") << 5 << u"moves0"_s << true;
}

void tst_AnimatedButton::pressLeaveRelease()
{
    QFETCH(int, ticksBeforeRelease);
    QFETCH(QString, face);
    QFETCH(bool, releaseAnimation);
    AnimatedButton b(u"OK"_s);
    b.resize(100, 25);
    b.show();
    EventLog log(b);
    move(&b, kInside);
    press(&b, kInside);
    // Dragged out with the button held: the move is outside, the watch sees it.
    move(&b, kOutside, Qt::LeftButton);
    pointAt(b, kOutside);
    b.checkPointerLeft();
    tick(b, ticksBeforeRelease);
    release(&b, kOutside);
    QCOMPARE(faceName(b.lastDrawn()), face);
    QCOMPARE(animationTimer(b)->isActive(), releaseAnimation);
    QCOMPARE(b.animationState().pressed, releaseAnimation);
    if (releaseAnimation)
        QCOMPARE(tickToEnd(b), u"downs0 downs1 downs2 downs3 downs4"_s);
    QCOMPARE(log.take(), u"MouseMove"_s);  // no click outside
}

void tst_AnimatedButton::otherButtonsRaiseNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void tst_AnimatedButton::otherButtonsRaiseNothing()
{
    QFETCH(Qt::MouseButton, button);
    AnimatedButton b(u"OK"_s);
    b.resize(100, 25);
    b.show();
    EventLog log(b);
    press(&b, kInside, button);
    release(&b, kInside, button);
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.take()));
    QCOMPARE(faceName(b.lastDrawn()), u"pc0"_s);
    QVERIFY(!animationTimer(b)->isActive());
}

void tst_AnimatedButton::keysDoNotClick_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closesDialog");
    QTest::newRow("space") << Qt::Key_Space << Qt::KeyboardModifiers() << false;
    QTest::newRow("enter") << Qt::Key_Return << Qt::KeyboardModifiers() << false;
    QTest::newRow("letter with modifiers")
        << Qt::Key_A << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << false;
    // Escape is the dialog's: it closes it, without a click on the way.
    QTest::newRow("escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << true;
}

void tst_AnimatedButton::keysDoNotClick()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closesDialog);
    // In a dialog, where an Enter let through would press its default button.
    QDialog dialog;
    auto *b = new AnimatedButton(u"OK"_s, &dialog);
    auto *fallback = new QPushButton(u"Default"_s, &dialog);
    fallback->setDefault(true);
    QSignalSpy defaultPressed(fallback, &QPushButton::clicked);
    dialog.show();
    // Tab never stops on it; a focus given by code is its own.
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    b->setFocus();
    EventLog log(*b);
    QTest::keyClick(b, key, modifiers);
    QCOMPARE(log.take(), QString());
    QCOMPARE(defaultPressed.count(), 0);
    QCOMPARE(dialog.isVisible(), !closesDialog);
    QCOMPARE(dialog.result(), 0);
}

void tst_AnimatedButton::disabledButton()
{
    AnimatedButton b(u"OK"_s);
    b.resize(100, 25);
    b.show();
    auto *lbl = b.findChild<QLabel *>(u"lbl"_s);
    QVERIFY(lbl);
    QCOMPARE(lbl->palette().color(QPalette::WindowText), QColor(Qt::black));

    EventLog log(b);
    move(&b, kInside);
    QVERIFY(animationTimer(b)->isActive());
    b.setEnabled(false);
    // A running animation stops rather than painting over the disabled face.
    QVERIFY(!animationTimer(b)->isActive());
    QVERIFY(!leaveTimer(b)->isActive());
    QCOMPARE(faceName(b.lastDrawn()), u"pc2"_s);
    QCOMPARE(lbl->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(161, 161, 146));
    log.take();

    for (QWidget *target : {static_cast<QWidget *>(&b), static_cast<QWidget *>(lbl)}) {
        move(target, QPoint(2, 2));
        press(target, QPoint(2, 2));
        release(target, QPoint(2, 2));
    }
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.take()));
    QCOMPARE(faceName(b.lastDrawn()), u"pc2"_s);

    b.setEnabled(true);
    QCOMPARE(faceName(b.lastDrawn()), u"pc0"_s);
    QCOMPARE(lbl->palette().color(QPalette::WindowText), QColor(Qt::black));

    // Disabling the holding window greys the button the same way.
    QWidget window;
    b.setParent(&window);
    window.setEnabled(false);
    QCOMPARE(faceName(b.lastDrawn()), u"pc2"_s);
    b.setParent(nullptr);
}

void tst_AnimatedButton::labelForwardsMouse()
{
    AnimatedButton b(u"Сохранить"_s);
    b.resize(100, 25);
    b.show();
    auto *lbl = b.findChild<QLabel *>(u"lbl"_s);
    EventLog log(b);
    move(lbl, QPoint(2, 3));
    QVERIFY(b.animationState().hovering);
    press(lbl, QPoint(2, 3));
    QCOMPARE(faceName(b.lastDrawn()), u"pc1"_s);
    release(lbl, QPoint(4, 3));
    QCOMPARE(log.take(), u"MouseMove; Click"_s);

    // The label's coordinates are its own, but the release counts as over
    // the control wherever the control lies under it.
    QVERIFY(lbl->x() > 5);
    press(lbl, QPoint(2, 3));
    release(lbl, QPoint(-5, 3));
    QCOMPARE(log.take(), u"Click"_s);
    press(lbl, QPoint(2, 3));
    release(lbl, QPoint(2, 200));
    QCOMPARE(log.take(), QString());
}

void tst_AnimatedButton::captionRecentres()
{
    AnimatedButton b(u"OK"_s);
    b.resize(120, 25);
    b.show();
    auto *lbl = b.findChild<QLabel *>(u"lbl"_s);
    QCOMPARE(lbl->text(), u"OK"_s);
    QCOMPARE(lbl->alignment(), Qt::AlignCenter);
    auto centred = [&] {
        return lbl->x() == (b.width() - lbl->width()) / 2
               && lbl->y() == (b.height() - lbl->height()) / 2;
    };
    QVERIFY(centred());
    const int narrow = lbl->width();
    QCOMPARE(lbl->sizeHint().width(), narrow);

    b.setCaption(u"Команда Quirkvale, очень длинная надпись"_s);
    QCOMPARE(b.caption(), u"Команда Quirkvale, очень длинная надпись"_s);
    QVERIFY(lbl->width() > narrow);
    QCOMPARE(b.width(), 120);
    QVERIFY(centred());

    b.resize(300, 40);
    QVERIFY(centred());
    QCOMPARE(faceName(b.lastDrawn()), u"pc0"_s);
    QCOMPARE(b.property("caption").toString(), b.caption());
}

void tst_AnimatedButton::accessKeyClicks()
{
    QWidget window;
    auto *b = new AnimatedButton(u"&Save"_s, &window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(b->findChild<QLabel *>(u"lbl"_s)->text(), u"Save"_s);
    QSignalSpy clicks(b, &AnimatedButton::clicked);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(clicks.size(), 1);
    b->setCaption(u"Tom && Jerry"_s);
    QCOMPARE(b->findChild<QLabel *>(u"lbl"_s)->text(), u"Tom & Jerry"_s);
}

void tst_AnimatedButton::fontFollowsWindowUntilSet()
{
    QWidget window;
    QFont windowFont = window.font();
    windowFont.setPointSize(15);
    window.setFont(windowFont);
    auto *b = new AnimatedButton(u"OK"_s, &window);
    b->resize(100, 40);
    auto *lbl = b->findChild<QLabel *>(u"lbl"_s);
    QCOMPARE(lbl->font().pointSize(), 15);

    QFont big = windowFont;
    big.setPointSize(24);
    const int before = lbl->height();
    b->setButtonFont(big);
    QCOMPARE(lbl->font().pointSize(), 24);
    QVERIFY(lbl->height() > before);
    QCOMPARE(lbl->y(), (b->height() - lbl->height()) / 2);
    QCOMPARE(lbl->x(), (b->width() - lbl->width()) / 2);
}

void tst_AnimatedButton::realTimersRunAnimationAndLeaveWatch()
{
    AnimatedButton b(u"OK"_s);
    b.resize(100, 25);
    b.show();
    pointAt(b, kInside);
    QElapsedTimer clock;
    clock.start();
    move(&b, kInside);
    QTRY_COMPARE_WITH_TIMEOUT(faceName(b.lastDrawn()), u"moves4"_s, 3000);
    QVERIFY(clock.elapsed() >= 450);  // five frames, one per 100 ms
    QTRY_VERIFY(!animationTimer(b)->isActive());
    QVERIFY(leaveTimer(b)->isActive());
    QVERIFY(b.animationState().hovering);

    pointAt(b, kOutside);
    QTRY_VERIFY_WITH_TIMEOUT(!b.animationState().hovering, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(faceName(b.lastDrawn()), u"moves0"_s, 3000);
    QTRY_VERIFY(!animationTimer(b)->isActive());
    QVERIFY(!leaveTimer(b)->isActive());
}

// ---- keyboard and screen readers -------------------------------------------

void tst_AnimatedButton::windowKeysClickOnlyWhileEnabled()
{
    QWidget window;
    auto *column = new QWidget(&window);  // the keys belong to the window, not the column
    auto *b = new AnimatedButton(u"Печать"_s, column);
    auto *edit = new QLineEdit(&window);
    qv::bindWindowKeys(b, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QSignalSpy clicks(b, &AnimatedButton::clicked);

    QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(edit->text(), QString());
    b->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(clicks.size(), 1);
    // Out of sight with its column it still answers: hidden is not grey.
    b->setEnabled(true);
    column->hide();
    QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(clicks.size(), 2);

    QCOMPARE(b->toolTip(), u"Клавиша: Ctrl+P"_s);
    b->setKeyHint(qv::ctrlEnter());
    QCOMPARE(b->toolTip(), u"Клавиша: Ctrl+Enter"_s);
    b->setKeyHint({QKeySequence(Qt::Key_F3), QKeySequence(Qt::Key_Space)});
    QCOMPARE(b->toolTip(), u"Клавиши: F3, Space"_s);
}

void tst_AnimatedButton::screenReaderSeesAPushButton()
{
    QWidget window;
    auto *b = new AnimatedButton(u"&Сохранить"_s, &window);
    b->setKeyHint(qv::ctrlEnter());
    window.show();
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(b);
    QVERIFY(button);
    QCOMPARE(button->role(), QAccessible::PushButton);
    QCOMPARE(button->text(QAccessible::Name), u"Сохранить"_s);
    QCOMPARE(button->text(QAccessible::Description), u"Клавиша: Ctrl+Enter"_s);
    // Its caption is its name, not a label to be read out again.
    QCOMPARE(button->childCount(), 0);
    // A caption set later (the slang language does) renames it.
    b->setCaption(u"Запомнить"_s);
    QCOMPARE(button->text(QAccessible::Name), u"Запомнить"_s);

    QAccessibleActionInterface *actions = button->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{u"Ctrl+Enter"_s});
    QSignalSpy clicks(b, &AnimatedButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 1);
    b->setEnabled(false);
    QVERIFY(button->state().disabled);
    QVERIFY(actions->actionNames().isEmpty());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 1);
}

QTEST_MAIN(tst_AnimatedButton)
#include "tst_animatedbutton.moc"
