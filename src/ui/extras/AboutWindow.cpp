#include "ui/extras/AboutWindow.h"

#include "core/AppState.h"
#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/controls/LinkLabel.h"
#include "ui/extras/ExtrasCommon.h"
#include "ui/extras/Team.h"
#include "ui/extras/CreditsRoll.h"
#include "ui/options/Language.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
constexpr int ShowMinimised = 2;  // what every link of the window asks the shell for
constexpr int LogoStep = 250;     // twips per emblem click
constexpr int LogoClicksEachWay = 5;
}  // namespace

AboutWindow::AboutWindow(Services &services, QWidget *owner)
    : QDialog(owner)
    , m_services(services)
{
    buildControls();
    connect(teamButton, &AnimatedButton::clicked, this, &AboutWindow::openCredits);
    connect(teamButton, &AnimatedButton::mouseMoved, this, [this] { highlight(Item::None); });
    // Enter or Space on a link (and a screen reader's press) act as its click.
    for (LinkLabel *link : findChildren<LinkLabel *>())
        connect(link, &LinkLabel::activated, this, [this, link] { clicked(link); });
    load();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::load()
{
    setProgramIcon(this);
    applyLook(this, m_services.prompter);
    versionLabel->setText(u"Quirkvale "_s + app().versionFull);
    setWindowTitle(u"Quirkvale "_s + app().versionShort);
    if (m_services.prompter)
        applyLanguage(this, *m_services.prompter);
}

AboutWindow::Item AboutWindow::itemOf(const QObject *control) const
{
    if (control == webIcon || control == webLabel)
        return Item::Site;
    if (control == mailIcon || control == mailLabel)
        return Item::Mail;
    if (control == messengerIcon || control == messengerLabel)
        return Item::Messenger;
    if (control == forumIcon || control == forumLabel)
        return Item::Forum;
    if (control == logo)
        return Item::Logo;
    if (control == copyrightLabel)
        return Item::Copyright;
    if (control == sendEggLabel)
        return Item::SendEgg;
    return Item::None;
}

void AboutWindow::highlight(Item item)
{
    m_highlighted = item;
    const auto setPicture = [](QLabel *image, QLabel *source) { image->setPixmap(source->pixmap()); };
    const auto linkColour = [item](Item mine) {
        return item == mine ? QColor(Qt::white) : extras::WindowFrameColour;
    };
    setPicture(webIcon, item == Item::Site ? webIconHot : webIconNormal);
    extras::setTextColour(webLabel, linkColour(Item::Site));
    setPicture(mailIcon, item == Item::Mail ? mailIconHot : mailIconNormal);
    extras::setTextColour(mailLabel, linkColour(Item::Mail));
    setPicture(messengerIcon, item == Item::Messenger ? messengerIconHot : messengerIconNormal);
    extras::setTextColour(messengerLabel, linkColour(Item::Messenger));
    setPicture(forumIcon, item == Item::Forum ? forumIconHot : forumIconNormal);
    extras::setTextColour(forumLabel, linkColour(Item::Forum));
    setPicture(logo, item == Item::Logo ? logoHot : logoNormal);
    extras::setTextColour(copyrightLabel, item == Item::Copyright ? QColor(Qt::white)
                                                                : extras::bgr(0x00800000));
    extras::setTextColour(sendEggLabel, item == Item::SendEgg ? extras::bgr(0x0000FF00)
                                                            : extras::bgr(0x000000FF));
}

void AboutWindow::mouseMoveEvent(QMouseEvent *event)
{
    // The background and the plain labels (their moves come up to the window).
    highlight(Item::None);
    QDialog::mouseMoveEvent(event);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // buildDateLabel, blogFrame and blogLabel leave the highlight as it is.
        if (watched != buildDateLabel && watched != blogFrame && watched != blogLabel)
            highlight(itemOf(watched));
        return true;
    case QEvent::MouseButtonDblClick:
        if (watched == logo && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_skipRelease = true;
            showLogoMessages();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (mouse->button() != Qt::LeftButton || !widget)
            break;
        if (m_skipRelease) {
            // The second click of a double click is not a click of its own.
            m_skipRelease = false;
            return true;
        }
        if (widget->rect().contains(mouse->position().toPoint())) {
            clicked(watched);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::clicked(QObject *control)
{
    const QString site = site::projectSite();
    if (control == webIcon || control == webLabel || control == copyrightLabel)
        openLink(site);
    else if (control == mailIcon || control == mailLabel)
        openLink(u"mailto:"_s + site::authorMail());
    else if (control == forumIcon || control == forumLabel)
        openLink(site + u"/forum"_s);
    else if (control == sendEggLabel)
        openLink(site + u"/forum/post.php?action=reply&forum=17&topic=13"_s);
    else if (control == blogLabel)
        openLink(team::blogAddress());
    else if (control == messengerIcon || control == messengerLabel)
        copyContacts();
    else if (control == logo)
        nudgeLogo();
}

void AboutWindow::openLink(const QString &target)
{
    if (m_services.shell)
        shellOpen(*m_services.shell, target, ShowMinimised, this);
}

void AboutWindow::copyContacts()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(team::contactList());
}

void AboutWindow::nudgeLogo()
{
    if (logoUpClicks < LogoClicksEachWay) {
        ++logoUpClicks;
        m_logoTopTw -= LogoStep;
    } else if (logoDownClicks < LogoClicksEachWay) {
        ++logoDownClicks;
        m_logoTopTw += LogoStep;
    } else {
        logoUpClicks = 0;
        logoDownClicks = 0;
        return;
    }
    logo->move(logo->x(), tw(m_logoTopTw));
}

void AboutWindow::showLogoMessages()
{
    if (m_services.prompter) {
        Prompter &prompter = *m_services.prompter;
        prompter.message(this, team::musicMessage1(), extras::AppTitle);
        prompter.message(this, team::musicMessage2(), extras::AppTitle);
        for (const char16_t *count : {u"3", u"2", u"1", u"0"})
            prompter.message(this, QString::fromUtf16(count), extras::AppTitle);
    }
    close();
}

void AboutWindow::openCredits() { showCredits(m_services, this); }

void showAbout(Services &services, QWidget *owner)
{
    AboutWindow window(services, owner);
    window.exec();
}

}  // namespace qv
