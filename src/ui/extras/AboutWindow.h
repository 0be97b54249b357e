#pragma once

#include "core/Services.h"

#include <QDialog>

class QGroupBox;
class QLabel;

namespace qv {

class AnimatedButton;

// The about window: name, version, authors, link icons with hover
// highlighting, and two jokes on the emblem.
class AboutWindow final : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(Services &services, QWidget *owner = nullptr);
    ~AboutWindow() override;

    // The items that light up under the mouse; at most one at a time.
    enum class Item { None, Site, Mail, Messenger, Forum, Logo, Copyright, SendEgg };

    QLabel *imgLogo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblAuthor = nullptr;
    QLabel *lblProgrammists = nullptr;
    QLabel *bd = nullptr;
    AnimatedButton *VistaButton1 = nullptr;
    QLabel *imgWeb = nullptr;
    QLabel *imgMail = nullptr;
    QLabel *imgICQ = nullptr;
    QLabel *imgForum = nullptr;
    QLabel *lblWeb = nullptr;
    QLabel *lblMail = nullptr;
    QLabel *lblICQ = nullptr;
    QLabel *lblForum = nullptr;
    QLabel *lblSendEgg = nullptr;
    QLabel *lblCopyright = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *lblReklama = nullptr;
    // Hidden holders of the normal (...Orig) and highlighted (...1) pictures.
    QLabel *imgLogoOrig = nullptr;
    QLabel *imgLogo1 = nullptr;
    QLabel *imgWebOrig = nullptr;
    QLabel *imgWeb1 = nullptr;
    QLabel *imgMailOrig = nullptr;
    QLabel *imgMail1 = nullptr;
    QLabel *imgICQOrig = nullptr;
    QLabel *imgICQ1 = nullptr;
    QLabel *imgForumOrig = nullptr;
    QLabel *imgForum1 = nullptr;

    qint16 LogoUpClicks = 0;
    qint16 LogoDownClicks = 0;

    Item highlighted() const { return m_highlighted; }
    // The emblem's top edge in twips (it moves in steps of 250 twips).
    int logoTopTwips() const { return m_logoTopTw; }

    // Puts item into its highlighted state and every other one into its normal state.
    void highlight(Item item);
    void imgLogo_Click();
    void imgLogo_DblClick();
    void VistaButton1_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildControls();
    void load();
    void clicked(QObject *control);
    void openLink(const QString &target);
    void copyContacts();
    Item itemOf(const QObject *control) const;

    Services &m_services;
    Item m_highlighted = Item::None;
    int m_logoTopTw = 120;
    bool m_skipRelease = false;  // the release that ends a double click
};

// Opens the about window modal over owner and returns when it closes.
void showAbout(Services &services, QWidget *owner);

}  // namespace qv
