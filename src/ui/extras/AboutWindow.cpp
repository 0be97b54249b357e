#include "ui/extras/AboutWindow.h"

#include "core/AppState.h"
#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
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
    connect(VistaButton1, &AnimatedButton::Click, this, &AboutWindow::VistaButton1_Click);
    connect(VistaButton1, &AnimatedButton::MouseMove, this, [this] { highlight(Item::None); });
    load();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::load()
{
    setProgramIcon(this);
    applyLook(this, m_services.prompter);
    lblVersion->setText(u"Quirkvale "_s + app().versionFull);
    setWindowTitle(u"Quirkvale "_s + app().versionShort);
    if (m_services.prompter)
        applyLanguage(this, *m_services.prompter);
}

AboutWindow::Item AboutWindow::itemOf(const QObject *control) const
{
    if (control == imgWeb || control == lblWeb)
        return Item::Site;
    if (control == imgMail || control == lblMail)
        return Item::Mail;
    if (control == imgICQ || control == lblICQ)
        return Item::Messenger;
    if (control == imgForum || control == lblForum)
        return Item::Forum;
    if (control == imgLogo)
        return Item::Logo;
    if (control == lblCopyright)
        return Item::Copyright;
    if (control == lblSendEgg)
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
    setPicture(imgWeb, item == Item::Site ? imgWeb1 : imgWebOrig);
    extras::setTextColour(lblWeb, linkColour(Item::Site));
    setPicture(imgMail, item == Item::Mail ? imgMail1 : imgMailOrig);
    extras::setTextColour(lblMail, linkColour(Item::Mail));
    setPicture(imgICQ, item == Item::Messenger ? imgICQ1 : imgICQOrig);
    extras::setTextColour(lblICQ, linkColour(Item::Messenger));
    setPicture(imgForum, item == Item::Forum ? imgForum1 : imgForumOrig);
    extras::setTextColour(lblForum, linkColour(Item::Forum));
    setPicture(imgLogo, item == Item::Logo ? imgLogo1 : imgLogoOrig);
    extras::setTextColour(lblCopyright, item == Item::Copyright ? QColor(Qt::white)
                                                                : extras::bgr(0x00800000));
    extras::setTextColour(lblSendEgg, item == Item::SendEgg ? extras::bgr(0x0000FF00)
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
        // bd, Frame1 and lblReklama leave the highlight as it is.
        if (watched != bd && watched != Frame1 && watched != lblReklama)
            highlight(itemOf(watched));
        return true;
    case QEvent::MouseButtonDblClick:
        if (watched == imgLogo && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_skipRelease = true;
            imgLogo_DblClick();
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
    if (control == imgWeb || control == lblWeb || control == lblCopyright)
        openLink(site);
    else if (control == imgMail || control == lblMail)
        openLink(u"mailto:"_s + site::authorMail());
    else if (control == imgForum || control == lblForum)
        openLink(site + u"/forum"_s);
    else if (control == lblSendEgg)
        openLink(site + u"/forum/post.php?action=reply&forum=17&topic=13"_s);
    else if (control == lblReklama)
        openLink(team::blogAddress());
    else if (control == imgICQ || control == lblICQ)
        copyContacts();
    else if (control == imgLogo)
        imgLogo_Click();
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

void AboutWindow::imgLogo_Click()
{
    if (LogoUpClicks < LogoClicksEachWay) {
        ++LogoUpClicks;
        m_logoTopTw -= LogoStep;
    } else if (LogoDownClicks < LogoClicksEachWay) {
        ++LogoDownClicks;
        m_logoTopTw += LogoStep;
    } else {
        LogoUpClicks = 0;
        LogoDownClicks = 0;
        return;
    }
    imgLogo->move(imgLogo->x(), tw(m_logoTopTw));
}

void AboutWindow::imgLogo_DblClick()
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

void AboutWindow::VistaButton1_Click() { showCredits(m_services, this); }

void showAbout(Services &services, QWidget *owner)
{
    AboutWindow window(services, owner);
    window.exec();
}

}  // namespace qv
