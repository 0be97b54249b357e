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

    QLabel *logo = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *authorLabel = nullptr;
    QLabel *programmersLabel = nullptr;
    QLabel *buildDateLabel = nullptr;
    AnimatedButton *teamButton = nullptr;
    QLabel *webIcon = nullptr;
    QLabel *mailIcon = nullptr;
    QLabel *messengerIcon = nullptr;
    QLabel *forumIcon = nullptr;
    QLabel *webLabel = nullptr;
    QLabel *mailLabel = nullptr;
    QLabel *messengerLabel = nullptr;
    QLabel *forumLabel = nullptr;
    QLabel *sendEggLabel = nullptr;
    QLabel *copyrightLabel = nullptr;
    QGroupBox *blogFrame = nullptr;
    QLabel *blogLabel = nullptr;
    // Hidden holders of the normal (...Orig) and highlighted (...1) pictures.
    QLabel *logoNormal = nullptr;
    QLabel *logoHot = nullptr;
    QLabel *webIconNormal = nullptr;
    QLabel *webIconHot = nullptr;
    QLabel *mailIconNormal = nullptr;
    QLabel *mailIconHot = nullptr;
    QLabel *messengerIconNormal = nullptr;
    QLabel *messengerIconHot = nullptr;
    QLabel *forumIconNormal = nullptr;
    QLabel *forumIconHot = nullptr;

    qint16 logoUpClicks = 0;
    qint16 logoDownClicks = 0;

    Item highlighted() const { return m_highlighted; }
    // The emblem's top edge in twips (it moves in steps of 250 twips).
    int logoTopTwips() const { return m_logoTopTw; }

    // Puts item into its highlighted state and every other one into its normal state.
    void highlight(Item item);
    void nudgeLogo();
    void showLogoMessages();
    void openCredits();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildControls();
    void buildLinks();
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
