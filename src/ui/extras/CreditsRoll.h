#pragma once

#include "core/Services.h"

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace qv {

class MusicPlayer;

// The full-screen credits roll: the credits text scrolls up from below the
// screen, over and over, while the tracker music loops. A click or a
// character key closes it.
class CreditsRoll final : public QDialog {
    Q_OBJECT

public:
    static constexpr int StepTwips = 20;     // per tick
    static constexpr int RestartMargin = 200;  // twips above the screen

    explicit CreditsRoll(Services &services, QWidget *owner = nullptr);
    ~CreditsRoll() override;

    QFrame *castFrame = nullptr;
    QLabel *castHeading = nullptr;
    QPlainTextEdit *castText = nullptr;
    QTimer *scrollTimer = nullptr;

    // The strip's top edge and height in twips.
    int castTopTwips() const { return m_topTw; }
    int castHeightTwips() const { return m_heightTw; }
    int screenHeightTwips() const { return m_screenHeightTw; }
    // Null when the music module is missing: the roll is silent then.
    MusicPlayer *player() const { return m_player.get(); }

    void scrollStep();
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void load();
    void placeCast();
    void stopMusic();

    Services &m_services;
    std::unique_ptr<MusicPlayer> m_player;
    int m_topTw = 0;
    int m_heightTw = 0;
    int m_screenHeightTw = 0;
};

// Opens the credits modal over owner and returns when they close.
void showCredits(Services &services, QWidget *owner);

}  // namespace qv
