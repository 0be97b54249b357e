#pragma once

#include "core/Services.h"

#include <QSize>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

namespace qv {

// The start-up splash: a borderless picture that grows from nothing to full
// size in the middle of the screen, then closes and hands over to the main
// window. A hot spot in the middle of the picture opens frmLogo2.
class frmLogo final : public QWidget {
    Q_OBJECT

public:
    static constexpr int FullWidth = 6000;   // twips
    static constexpr int FullHeight = 3000;
    static constexpr int WidthStep = 250;
    static constexpr int HeightStep = 150;

    // showMain runs once, when the splash closes by itself or by a click.
    frmLogo(Services &services, std::function<void()> showMain, QWidget *parent = nullptr);
    ~frmLogo() override;

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    // Size in twips; the window's pixel size follows it.
    QSize sizeTwips() const { return {m_widthTw, m_heightTw}; }
    bool handedOver() const { return m_handedOver; }

    // The timers' handlers.
    void Timer1_Timer();
    void Timer2_Timer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySize();
    void closeAndShowMain();

    Services &m_services;
    std::function<void()> m_showMain;
    int m_widthTw = 0;
    int m_heightTw = 0;
    bool m_handedOver = false;
};

// Two hidden pictures. Clicking frmLogo2 opens frmLogo3; clicking frmLogo3
// closes both. There is one instance of each at a time.
class frmLogo2 final : public QWidget {
    Q_OBJECT
public:
    explicit frmLogo2(QWidget *parent = nullptr);
    static frmLogo2 *instance();  // the open one, or nullptr

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

class frmLogo3 final : public QWidget {
    Q_OBJECT
public:
    explicit frmLogo3(QWidget *parent = nullptr);
    static frmLogo3 *instance();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

// Shows the single frmLogo2 (creating it when none is open) and returns it.
frmLogo2 *showLogo2();
frmLogo3 *showLogo3();

}  // namespace qv
