#include "ui/extras/CreditsRoll.h"

#include "platform/WindowHelpers.h"
#include "ui/extras/ExtrasCommon.h"
#include "ui/extras/Team.h"
#include "ui/extras/MusicPlayer.h"

#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
constexpr int TwipsPerPixel = 15;
}

CreditsRoll::CreditsRoll(Services &services, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
{
    setObjectName(u"frmTitles"_s);
    setWindowTitle(u"О программе"_s);
    extras::setBackground(this, Qt::black);
    setGeometry(extras::screenRect());
    setWindowState(Qt::WindowFullScreen);

    castFrame = new QFrame(this);
    castFrame->setObjectName(u"fraCast"_s);
    castFrame->setFrameShape(QFrame::NoFrame);
    extras::setBackground(castFrame, extras::bgr(0x00000006));

    castHeading = new QLabel(u"Титры"_s, castFrame);
    castHeading->setObjectName(u"lblCast"_s);
    castHeading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    castHeading->setWordWrap(true);
    extras::setBackground(castHeading, Qt::black);
    extras::setTextColour(castHeading, Qt::white);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(18);
    font.setBold(true);
    castHeading->setFont(font);

    castText = new QPlainTextEdit(castFrame);
    castText->setObjectName(u"Text1"_s);
    castText->setPlainText(team::creditsText());
    castText->hide();

    scrollTimer = new QTimer(this);
    scrollTimer->setObjectName(u"tmrCast"_s);
    scrollTimer->setInterval(10);
    connect(scrollTimer, &QTimer::timeout, this, &CreditsRoll::scrollStep);

    QFile music(u":/music/credits.xm"_s);
    if (music.open(QIODevice::ReadOnly))
        m_player = openMusicPlayer(music.readAll());
    load();
    scrollTimer->start();
}

CreditsRoll::~CreditsRoll() { stopMusic(); }

void CreditsRoll::load()
{
    // Without a sound device or the music module the roll simply runs silently.
    if (m_player)
        m_player->play();
    castHeading->move(0, 0);
    setTopmost(this);
    // The text box keeps the lines with plain line feeds, as a label wants them.
    castHeading->setText(castText->toPlainText());
    placeCast();
}

void CreditsRoll::placeCast()
{
    const QRect screen = extras::screenRect();
    m_screenHeightTw = screen.height() * TwipsPerPixel;
    const int width = screen.width();
    castHeading->setGeometry(0, 0, width, castHeading->heightForWidth(width));
    m_heightTw = castHeading->height() * TwipsPerPixel;
    m_topTw = m_screenHeightTw;  // just below the bottom edge
    castFrame->setGeometry(0, tw(m_topTw), width, castHeading->height());
}

void CreditsRoll::scrollStep()
{
    m_topTw -= StepTwips;
    if (m_topTw + m_heightTw < -RestartMargin)
        m_topTw = m_screenHeightTw;
    castFrame->move(0, tw(m_topTw));
}

void CreditsRoll::keyPressEvent(QKeyEvent *event)
{
    // Any key that types a character closes the roll; arrows and the like do not.
    const bool closes = !event->text().isEmpty() || event->key() == Qt::Key_Escape
                        || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (closes)
        reject();
    else
        event->accept();  // no default handling: the roll stays
}

void CreditsRoll::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks on the label and the strip come up to the window.
    if (event->button() == Qt::LeftButton)
        reject();
}

void CreditsRoll::done(int result)
{
    scrollTimer->stop();
    stopMusic();
    QDialog::done(result);
}

void CreditsRoll::stopMusic()
{
    if (m_player)
        m_player->stop();
}

void showCredits(Services &services, QWidget *owner)
{
    CreditsRoll window(services, owner);
    window.exec();
}

}  // namespace qv
