#pragma once

#include "AnimatedButtonFaces.h"

#include <QFont>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QShortcut;
class QTimer;

namespace qv {

// The program's glossy animated push button. Windows react to clicked(); the
// about window also follows the pointer over it (mouseMoved()). It takes no
// keyboard focus and no key pressed on it clicks it: its window offers keys
// for its command instead (WindowKeys.h). Screen readers see a push button
// named by its caption, with a press action.
class AnimatedButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit AnimatedButton(const QString &caption = QString(), QWidget *parent = nullptr);
    ~AnimatedButton() override;
    Q_DISABLE_COPY_MOVE(AnimatedButton)

    QString caption() const;
    void setCaption(const QString &text);
    // The caption as its label shows it, without the access key's mark.
    QString shownCaption() const;
    // Enabled: Qt's enabled state, with the disabled face and a grey label.
    void setEnabled(bool enabled);
    // Without a call the label follows the font of the window that holds it.
    void setButtonFont(const QFont &font);

    // Clicks as the mouse does, when the button is enabled: what the keys of
    // its window and a screen reader's press action run.
    void click();
    // The keys of the holding window that run the button's command: the
    // tooltip names them and screen readers are told them.
    void setKeyHint(const QList<QKeySequence> &keys);
    QList<QKeySequence> keyHint() const { return m_keyHint; }

    // What the surface shows last, and the animation's variables: read-only
    // views so tests can follow the animation without reading pixels.
    struct DrawnFace {
        ButtonFaceSet set = ButtonFaceSet::Pc;
        int index = FaceNormal;
        friend bool operator==(const DrawnFace &, const DrawnFace &) = default;
    };
    struct AnimationState {
        int frame = 0;
        bool forward = false;
        bool pressed = false;
        bool hovering = false;
    };
    DrawnFace lastDrawn() const { return m_lastDrawn; }
    AnimationState animationState() const { return {m_frame, m_forward, m_pressed, m_hovering}; }
    const QImage &surface() const { return m_surface; }

    // Timer handlers, public so tests can step the animation and the leave
    // watch without waiting on the clock.
    void stepAnimation();
    void checkPointerLeft();

    // Where the leave watch reads the pointer (global coordinates). Tests put
    // their own source here; an empty function restores QCursor::pos().
    static void setCursorPosSource(std::function<QPoint()> source);

signals:
    void clicked();
    // The pointer moved over the enabled control or its caption.
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerMoved(Qt::MouseButtons held, QPointF pos);
    void buttonDown(Qt::MouseButton button);
    void buttonUp(Qt::MouseButton button, bool overControl);
    void drawStrip(ButtonFaceSet set, int index);
    void drawFace(int index);
    void refreshFace();
    void relayout();
    void applyEnabledLook();

    QLabel *m_label = nullptr;
    QTimer *m_animationTimer = nullptr;
    QTimer *m_leaveTimer = nullptr;
    QShortcut *m_accessKey = nullptr;

    // The animation: the next strip frame, its direction, which strip, and
    // whether the pointer is inside.
    int m_frame = 0;
    bool m_forward = false;
    bool m_pressed = false;
    bool m_hovering = false;

    // A left press on the control or its label that a release may turn into
    // a click; a double-click press never arms it.
    bool m_clickArmed = false;

    QString m_caption;
    QList<QKeySequence> m_keyHint;
    QImage m_surface;
    DrawnFace m_lastDrawn;
};

}  // namespace qv
