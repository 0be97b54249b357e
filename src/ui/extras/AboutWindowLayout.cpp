// The about window's controls, where they sit and how they look.

#include "ui/extras/AboutWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/extras/ClassicLabel.h"
#include "ui/extras/ExtrasCommon.h"
#include "ui/extras/Team.h"

#include <QGroupBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

constexpr int WindowWidth = 6720;  // twips
constexpr int WindowHeight = 3510;

QFont sansFont(bool bold = false) { return extras::dialogFont(u"MS Sans Serif"_s, bold); }

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &twips,
              const QColor &colour, bool classicWrap = false)
{
    auto *l = classicWrap ? new ClassicLabel(text, parent) : new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setMouseTracking(true);
    extras::setTextColour(l, colour);
    return l;
}

QLabel *picture(QWidget *parent, const QString &name, const QString &resource, const QRect &twips)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    l->setPixmap(QPixmap(resource));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setMouseTracking(true);
    return l;
}

// Holders of the two pictures of an item, outside the visible area.
QLabel *holder(QWidget *parent, const QString &name, const QString &resource, int slot)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    const QPixmap pixmap(resource);
    l->setPixmap(pixmap);
    l->setGeometry(tw(WindowWidth) + 20 + slot * 130, 0, pixmap.width(), pixmap.height());
    l->hide();
    return l;
}

}  // namespace

void AboutWindow::buildControls()
{
    setObjectName(u"frmAbout"_s);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    const QSize size(tw(WindowWidth), tw(WindowHeight));
    setFixedSize(size);
    move(extras::centredOnScreen(size));
    extras::setBackground(this, Qt::black);
    setFont(sansFont());
    setMouseTracking(true);

    const QColor silver = extras::bgr(0x00C0C0C0);
    imgLogoOrig = holder(this, u"imgLogoOrig"_s, u":/pictures/about/logo.png"_s, 0);
    imgLogo1 = holder(this, u"imgLogo1"_s, u":/pictures/about/logo_hot.png"_s, 1);
    imgWebOrig = holder(this, u"imgWebOrig"_s, u":/pictures/about/web.png"_s, 2);
    imgWeb1 = holder(this, u"imgWeb1"_s, u":/pictures/about/web_hot.png"_s, 3);
    imgMailOrig = holder(this, u"imgMailOrig"_s, u":/pictures/about/mail.png"_s, 4);
    imgMail1 = holder(this, u"imgMail1"_s, u":/pictures/about/mail_hot.png"_s, 5);
    imgICQOrig = holder(this, u"imgICQOrig"_s, u":/pictures/about/icq.png"_s, 6);
    imgICQ1 = holder(this, u"imgICQ1"_s, u":/pictures/about/icq_hot.png"_s, 7);
    imgForumOrig = holder(this, u"imgForumOrig"_s, u":/pictures/about/forum.png"_s, 8);
    imgForum1 = holder(this, u"imgForum1"_s, u":/pictures/about/forum_hot.png"_s, 9);

    imgLogo = picture(this, u"imgLogo"_s, u":/pictures/about/logo.png"_s, {0, 120, 1740, 1740});
    lblVersion = label(this, u"lblVersion"_s, QString(), {1800, 120, 2415, 255}, silver);
    lblAuthor = label(this, u"lblAuthor"_s, team::authorLine(), {1800, 360, 3255, 375}, silver);
    lblProgrammists = label(this, u"lblProgrammists"_s, team::programmersLine(),
                            {1800, 600, 2895, 495}, silver);
    bd = label(this, u"bd"_s, team::buildDate(), {4200, 120, 2535, 255}, silver);

    VistaButton1 = new AnimatedButton(u"Команда Quirkvale"_s, this);
    VistaButton1->setObjectName(u"VistaButton1"_s);
    VistaButton1->setGeometry(twipsRect(4800, 480, 1815, 375));
    VistaButton1->setButtonFont(sansFont());

    imgWeb = picture(this, u"imgWeb"_s, u":/pictures/about/web.png"_s, {1845, 1080, 705, 525});
    imgWeb->setToolTip(u"Сайт программы в интернете"_s);
    imgMail = picture(this, u"imgMail"_s, u":/pictures/about/mail.png"_s, {2685, 1035, 750, 750});
    imgMail->setToolTip(u"Написать письмо автору"_s);
    imgICQ = picture(this, u"imgICQ"_s, u":/pictures/about/icq.png"_s, {3495, 1080, 765, 645});
    imgICQ->setToolTip(u"Скопировать номера ICQ в буфер обмена"_s);
    imgForum = picture(this, u"imgForum"_s, u":/pictures/about/forum.png"_s,
                       {4395, 1080, 780, 645});
    imgForum->setToolTip(u"Форум программы"_s);

    const QFont arial = extras::dialogFont(u"Arial"_s);
    const auto linkLabel = [&](const QString &name, const QString &text, const QRect &twips) {
        // Their leading blanks push each word onto the line under its icon.
        QLabel *l = label(this, name, text, twips, extras::WindowFrameColour, true);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setFont(arial);
        return l;
    };
    lblWeb = linkLabel(u"lblWeb"_s, u"                 Сайт                   ICQ           Форум"_s,
                       {1905, 1620, 630, 450});
    lblMail = linkLabel(u"lblMail"_s, u"           Почта"_s, {2680, 1620, 615, 375});
    lblICQ = linkLabel(u"lblICQ"_s, u"       ICQ"_s, {3600, 1620, 495, 495});
    lblForum = linkLabel(u"lblForum"_s, u"     Форум"_s, {4440, 1620, 615, 495});

    lblSendEgg = label(this, u"lblSendEgg"_s, u"Прислать пасхалку"_s, {5640, 1080, 975, 495},
                       extras::bgr(0x000000FF));
    lblSendEgg->setFont(sansFont(true));
    lblSendEgg->setCursor(Qt::PointingHandCursor);
    lblCopyright = label(this, u"lblCopyright"_s, team::copyrightNotice(), {5400, 1800, 1335, 495},
                         extras::bgr(0x00800000));
    lblCopyright->setFont(sansFont(true));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setGeometry(twipsRect(120, 2400, 6495, 975));
    extras::setBackground(Frame1, Qt::black);
    extras::setTextColour(Frame1, silver);
    Frame1->setMouseTracking(true);
    lblReklama = label(Frame1, u"lblReklama"_s, team::blogNote(), {120, 240, 6015, 495},
                       extras::bgr(0x00808080));
    lblReklama->setCursor(Qt::PointingHandCursor);

    for (QWidget *w : {static_cast<QWidget *>(imgLogo), static_cast<QWidget *>(imgWeb),
                       static_cast<QWidget *>(imgMail), static_cast<QWidget *>(imgICQ),
                       static_cast<QWidget *>(imgForum), static_cast<QWidget *>(lblWeb),
                       static_cast<QWidget *>(lblMail), static_cast<QWidget *>(lblICQ),
                       static_cast<QWidget *>(lblForum), static_cast<QWidget *>(lblSendEgg),
                       static_cast<QWidget *>(lblCopyright), static_cast<QWidget *>(lblReklama),
                       static_cast<QWidget *>(bd), static_cast<QWidget *>(Frame1)})
        w->installEventFilter(this);
}

}  // namespace qv
