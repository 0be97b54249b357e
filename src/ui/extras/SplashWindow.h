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
// window. A hot spot in the middle of the picture opens the fern grove picture.
class SplashWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int FullWidth = 6000;   // twips
    static constexpr int FullHeight = 3000;
    static constexpr int WidthStep = 250;
    static constexpr int HeightStep = 150;

    // showMain runs once, when the splash closes by itself or by a click.
    SplashWindow(Services &services, std::function<void()> showMain, QWidget *parent = nullptr);
    ~SplashWindow() override;

    QLabel *picture = nullptr;
    QLabel *hotSpot = nullptr;
    QTimer *growTimer = nullptr;
    QTimer *closeTimer = nullptr;

    // Size in twips; the window's pixel size follows it.
    QSize sizeTwips() const { return {m_widthTw, m_heightTw}; }
    bool handedOver() const { return m_handedOver; }

    // The timers' handlers.
    void growStep();
    void closeWhenGrown();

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

}  // namespace qv
