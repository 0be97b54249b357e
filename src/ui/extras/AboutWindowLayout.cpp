// The about window's controls, where they sit and how they look.

#include "ui/extras/AboutWindow.h"

#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/controls/LinkLabel.h"
#include "ui/controls/WindowKeys.h"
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

enum class LabelKind { Plain, ClassicWrap, Link };

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &twips,
              const QColor &colour, LabelKind kind = LabelKind::Plain)
{
    QLabel *l = kind == LabelKind::ClassicWrap ? new ClassicLabel(text, parent)
                : kind == LabelKind::Link      ? new LinkLabel(text, parent)
                                               : new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setMouseTracking(true);
    extras::setTextColour(l, colour);
    return l;
}

QLabel *picture(QWidget *parent, const QString &name, const QString &resource, const QRect &twips,
                bool link = false)
{
    QLabel *l = link ? new LinkLabel(QString(), parent) : new QLabel(parent);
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
    logoNormal = holder(this, u"imgLogoOrig"_s, u":/pictures/about/logo.png"_s, 0);
    logoHot = holder(this, u"imgLogo1"_s, u":/pictures/about/logo_hot.png"_s, 1);
    webIconNormal = holder(this, u"imgWebOrig"_s, u":/pictures/about/web.png"_s, 2);
    webIconHot = holder(this, u"imgWeb1"_s, u":/pictures/about/web_hot.png"_s, 3);
    mailIconNormal = holder(this, u"imgMailOrig"_s, u":/pictures/about/mail.png"_s, 4);
    mailIconHot = holder(this, u"imgMail1"_s, u":/pictures/about/mail_hot.png"_s, 5);
    messengerIconNormal = holder(this, u"imgICQOrig"_s, u":/pictures/about/icq.png"_s, 6);
    messengerIconHot = holder(this, u"imgICQ1"_s, u":/pictures/about/icq_hot.png"_s, 7);
    forumIconNormal = holder(this, u"imgForumOrig"_s, u":/pictures/about/forum.png"_s, 8);
    forumIconHot = holder(this, u"imgForum1"_s, u":/pictures/about/forum_hot.png"_s, 9);

    logo = picture(this, u"imgLogo"_s, u":/pictures/about/logo.png"_s, {0, 120, 1740, 1740});
    logo->setAccessibleName(u"Эмблема Quirkvale"_s);
    versionLabel = label(this, u"lblVersion"_s, QString(), {1800, 120, 2415, 255}, silver);
    authorLabel = label(this, u"lblAuthor"_s, team::authorLine(), {1800, 360, 3255, 375}, silver);
    programmersLabel = label(this, u"lblProgrammists"_s, team::programmersLine(),
                             {1800, 600, 2895, 495}, silver);
    buildDateLabel = label(this, u"bd"_s, team::buildDate(), {4200, 120, 2535, 255}, silver);

    teamButton = new AnimatedButton(u"Команда Quirkvale"_s, this);
    teamButton->setObjectName(u"VistaButton1"_s);
    teamButton->setGeometry(twipsRect(4800, 480, 1815, 375));
    teamButton->setButtonFont(sansFont());
    bindWindowKeys(teamButton, ctrlEnter());

    buildLinks();

    blogFrame = new QGroupBox(this);
    blogFrame->setObjectName(u"Frame1"_s);
    blogFrame->setGeometry(twipsRect(120, 2400, 6495, 975));
    extras::setBackground(blogFrame, Qt::black);
    extras::setTextColour(blogFrame, silver);
    blogFrame->setMouseTracking(true);
    blogLabel = label(blogFrame, u"lblReklama"_s, team::blogNote(), {120, 240, 6015, 495},
                      extras::bgr(0x00808080), LabelKind::Link);
    blogLabel->setCursor(Qt::PointingHandCursor);

    for (QWidget *w : {static_cast<QWidget *>(logo), static_cast<QWidget *>(webIcon),
                       static_cast<QWidget *>(mailIcon), static_cast<QWidget *>(messengerIcon),
                       static_cast<QWidget *>(forumIcon), static_cast<QWidget *>(webLabel),
                       static_cast<QWidget *>(mailLabel), static_cast<QWidget *>(messengerLabel),
                       static_cast<QWidget *>(forumLabel), static_cast<QWidget *>(sendEggLabel),
                       static_cast<QWidget *>(copyrightLabel), static_cast<QWidget *>(blogLabel),
                       static_cast<QWidget *>(buildDateLabel), static_cast<QWidget *>(blogFrame)})
        w->installEventFilter(this);
}

// The four link pictures with their captions, and the two text links.
void AboutWindow::buildLinks()
{
    webIcon = picture(this, u"imgWeb"_s, u":/pictures/about/web.png"_s, {1845, 1080, 705, 525},
                      true);
    webIcon->setToolTip(u"Сайт программы в интернете"_s);
    mailIcon = picture(this, u"imgMail"_s, u":/pictures/about/mail.png"_s, {2685, 1035, 750, 750},
                       true);
    mailIcon->setToolTip(u"Написать письмо автору"_s);
    messengerIcon = picture(this, u"imgICQ"_s, u":/pictures/about/icq.png"_s, {3495, 1080, 765, 645},
                            true);
    messengerIcon->setToolTip(u"Скопировать номера ICQ в буфер обмена"_s);
    forumIcon = picture(this, u"imgForum"_s, u":/pictures/about/forum.png"_s,
                        {4395, 1080, 780, 645}, true);
    forumIcon->setToolTip(u"Форум программы"_s);

    const QFont arial = extras::dialogFont(u"Arial"_s);
    const auto linkLabel = [&](const QString &name, const QString &text, const QRect &twips) {
        // Their leading blanks push each word onto the line under its icon.
        QLabel *l = label(this, name, text, twips, extras::WindowFrameColour, LabelKind::ClassicWrap);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setFont(arial);
        return l;
    };
    webLabel = linkLabel(u"lblWeb"_s, u"                 Сайт                   ICQ           Форум"_s,
                         {1905, 1620, 630, 450});
    mailLabel = linkLabel(u"lblMail"_s, u"           Почта"_s, {2680, 1620, 615, 375});
    messengerLabel = linkLabel(u"lblICQ"_s, u"       ICQ"_s, {3600, 1620, 495, 495});
    forumLabel = linkLabel(u"lblForum"_s, u"     Форум"_s, {4440, 1620, 615, 495});
    // Each caption shows one word under its icon (lblWeb's text runs on
    // past its width); a screen reader reads that word, not the blanks.
    webLabel->setAccessibleName(u"Сайт"_s);
    mailLabel->setAccessibleName(u"Почта"_s);
    messengerLabel->setAccessibleName(u"ICQ"_s);
    forumLabel->setAccessibleName(u"Форум"_s);

    sendEggLabel = label(this, u"lblSendEgg"_s, u"Прислать пасхалку"_s, {5640, 1080, 975, 495},
                         extras::bgr(0x000000FF), LabelKind::Link);
    sendEggLabel->setFont(sansFont(true));
    sendEggLabel->setCursor(Qt::PointingHandCursor);
    copyrightLabel = label(this, u"lblCopyright"_s, team::copyrightNotice(), {5400, 1800, 1335, 495},
                           extras::bgr(0x00800000), LabelKind::Link);
    copyrightLabel->setFont(sansFont(true));
}

}  // namespace qv
