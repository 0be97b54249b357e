#include "Fakes.h"

#include "core/AppState.h"
#include "core/CodePage.h"
#include "core/Settings.h"
#include "core/SiteConfig.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/extras/ClassicLabel.h"
#include "ui/extras/ExtrasCommon.h"
#include "ui/extras/AboutWindow.h"
#include "ui/extras/CreditsRoll.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

using namespace qv;
using namespace Qt::StringLiterals;

using Item = AboutWindow::Item;
Q_DECLARE_METATYPE(AboutWindow::Item)

namespace {

void moveOver(QWidget *widget)
{
    const QPointF pos(2, 2);
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

bool showsPicture(const QLabel *image, const QLabel *source)
{
    return image->pixmap().toImage() == source->pixmap().toImage();
}

}  // namespace

class TestAbout : public QObject {
    Q_OBJECT

    test::RecordingPrompter prompter;
    test::RecordingShell shell;
    test::RecordingLauncher launcher;
    Services services{&prompter, &shell, &launcher, nullptr, nullptr};
    std::unique_ptr<test::TempProgramDir> dir;
    std::unique_ptr<AboutWindow> about;

    // Checks every item against the one expected to be lit.
    void verifyOnlyLit(Item lit)
    {
        AboutWindow &w = *about;
        QCOMPARE(w.highlighted(), lit);
        const QColor white(Qt::white);
        const QColor frame = extras::WindowFrameColour;
        QVERIFY(showsPicture(w.webIcon, lit == Item::Site ? w.webIconHot : w.webIconNormal));
        QCOMPARE(extras::textColour(w.webLabel), lit == Item::Site ? white : frame);
        QVERIFY(showsPicture(w.mailIcon, lit == Item::Mail ? w.mailIconHot : w.mailIconNormal));
        QCOMPARE(extras::textColour(w.mailLabel), lit == Item::Mail ? white : frame);
        QVERIFY(showsPicture(w.messengerIcon, lit == Item::Messenger ? w.messengerIconHot : w.messengerIconNormal));
        QCOMPARE(extras::textColour(w.messengerLabel), lit == Item::Messenger ? white : frame);
        QVERIFY(showsPicture(w.forumIcon, lit == Item::Forum ? w.forumIconHot : w.forumIconNormal));
        QCOMPARE(extras::textColour(w.forumLabel), lit == Item::Forum ? white : frame);
        QVERIFY(showsPicture(w.logo, lit == Item::Logo ? w.logoHot : w.logoNormal));
        QCOMPARE(extras::textColour(w.copyrightLabel),
                 lit == Item::Copyright ? white : QColor(0, 0, 0x80));
        QCOMPARE(extras::textColour(w.sendEggLabel),
                 lit == Item::SendEgg ? QColor(0, 0xFF, 0) : QColor(0xFF, 0, 0));
    }

    QWidget *control(const QString &name)
    {
        if (name == u"frmAbout"_s)
            return about.get();
        return about->findChild<QWidget *>(name);
    }

private slots:
    void init()
    {
        dir = std::make_unique<test::TempProgramDir>();
        app().versionShort = test::versionShort();
        app().versionFull = test::versionFull();
        prompter.calls.clear();
        shell.opened.clear();
        shell.showCommands.clear();
        about = std::make_unique<AboutWindow>(services);
        about->show();
    }
    void cleanup()
    {
        about.reset();
        dir.reset();
    }

    void loadsWithVersionAndNormalPictures()
    {
        QCOMPARE(about->versionLabel->text(), u"Quirkvale "_s + test::versionFull());
        QCOMPARE(about->windowTitle(), u"Quirkvale 6.0"_s);
        QCOMPARE(about->size(), QSize(448, 234));
        QCOMPARE(about->windowType(), Qt::Tool);
        QVERIFY(!about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QCOMPARE(about->teamButton->caption(), u"Команда Quirkvale"_s);
        QCOMPARE(about->buildDateLabel->text(), u"Сборка от 1 марта 2011"_s);
        QVERIFY(about->authorLabel->text().startsWith(u"Автор: "_s));
        QVERIFY(about->programmersLabel->text().startsWith(u"Программисты: "_s));
        QCOMPARE(about->logo->pixmap().size(), QSize(116, 116));
        QCOMPARE(about->webIcon->pixmap().size(), QSize(47, 35));
        QCOMPARE(about->mailIcon->pixmap().size(), QSize(50, 50));
        QCOMPARE(about->messengerIcon->pixmap().size(), QSize(51, 43));
        QCOMPARE(about->forumIcon->pixmap().size(), QSize(52, 43));
        // The lit pictures differ from the normal ones.
        QVERIFY(!showsPicture(about->webIconHot, about->webIconNormal));
        QVERIFY(!showsPicture(about->logoHot, about->logoNormal));
        QVERIFY(!about->webIconHot->isVisible());
        verifyOnlyLit(Item::None);
    }

    void linkCaptionsShowTheirWordWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::newRow("site") << u"lblWeb"_s
                              << u"                 Сайт                   ICQ           Форум"_s
                              << u"Сайт"_s;
        QTest::newRow("mail") << u"lblMail"_s << u"           Почта"_s << u"Почта"_s;
        QTest::newRow("messenger") << u"lblICQ"_s << u"       ICQ"_s << u"ICQ"_s;
        QTest::newRow("forum") << u"lblForum"_s << u"     Форум"_s << u"Форум"_s;
    }
    void linkCaptionsShowTheirWordWhole()
    {
        // The leading blanks push the word onto the next line, under the
        // icon, instead of pushing it out of the narrow label; lines that do
        // not fit whole are not shown.
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, word);
        auto *caption = about->findChild<ClassicLabel *>(name);
        QVERIFY(caption);
        QCOMPARE(caption->text(), text);
        const QStringList shown = caption->shownLines();
        QStringList words;
        for (const QString &line : shown)
            if (!line.trimmed().isEmpty())
                words.append(line);
        QCOMPARE(words, QStringList{word});
        QVERIFY(QFontMetrics(caption->font()).horizontalAdvance(word) <= caption->width());
        QVERIFY(shown.size() * QFontMetrics(caption->font()).lineSpacing()
                <= caption->height() + QFontMetrics(caption->font()).leading());
    }

    void slangTextsReplaceTheVersion()
    {
        about.reset();
        writeOption(u"Lang"_s, u"тюлькин"_s);
        dir->write(u"Language.ini"_s,
                   toAnsi(u"[Тюлькин]\r\nCaption=Шо\r\nCaption_About=Шо за прога\r\n"
                          "Program_version_About=Версия, шоб ты знал\r\n"
                          "Team_About=Наши хлопцы\r\n"_s));
        about = std::make_unique<AboutWindow>(services);
        QCOMPARE(about->windowTitle(), u"Шо за прога"_s);
        QCOMPARE(about->versionLabel->text(), u"Версия, шоб ты знал"_s);
        QCOMPARE(about->teamButton->caption(), u"Наши хлопцы"_s);
        QVERIFY(prompter.calls.isEmpty());
    }

    void hoverLightsOneItemAtMost_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<Item>("lit");
        QTest::newRow("site picture") << QStringList{u"imgWeb"_s} << Item::Site;
        QTest::newRow("site label") << QStringList{u"lblWeb"_s} << Item::Site;
        QTest::newRow("site straight onto mail") << QStringList{u"imgWeb"_s, u"imgMail"_s}
                                                 << Item::Mail;
        QTest::newRow("mail label then messenger") << QStringList{u"lblMail"_s, u"imgICQ"_s}
                                                   << Item::Messenger;
        QTest::newRow("forum") << QStringList{u"lblICQ"_s, u"lblForum"_s} << Item::Forum;
        QTest::newRow("emblem") << QStringList{u"imgForum"_s, u"imgLogo"_s} << Item::Logo;
        QTest::newRow("copyright") << QStringList{u"lblCopyright"_s} << Item::Copyright;
        QTest::newRow("send egg") << QStringList{u"imgMail"_s, u"lblSendEgg"_s} << Item::SendEgg;
        QTest::newRow("blog line keeps the light")
            << QStringList{u"imgICQ"_s, u"lblReklama"_s} << Item::Messenger;
        QTest::newRow("frame keeps the light") << QStringList{u"imgForum"_s, u"Frame1"_s}
                                               << Item::Forum;
        QTest::newRow("build date keeps the light") << QStringList{u"lblSendEgg"_s, u"bd"_s}
                                                    << Item::SendEgg;
        QTest::newRow("background clears") << QStringList{u"imgWeb"_s, u"frmAbout"_s}
                                           << Item::None;
        QTest::newRow("version clears") << QStringList{u"lblCopyright"_s, u"lblVersion"_s}
                                        << Item::None;
        QTest::newRow("author clears") << QStringList{u"imgLogo"_s, u"lblAuthor"_s} << Item::None;
        QTest::newRow("programmers clear") << QStringList{u"lblMail"_s, u"lblProgrammists"_s}
                                           << Item::None;
    }
    void hoverLightsOneItemAtMost()
    {
        QFETCH(QStringList, path);
        QFETCH(Item, lit);
        for (const QString &name : path) {
            QWidget *w = control(name);
            QVERIFY2(w, qPrintable(name));
            moveOver(w);
        }
        verifyOnlyLit(lit);
    }

    void buttonMoveClearsTheLight()
    {
        moveOver(about->webIcon);
        moveOver(about->teamButton);
        verifyOnlyLit(Item::None);
    }

    void linksOpenThroughTheShell_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        const QString site = site::projectSite();
        const QString mail = u"mailto:"_s + site::authorMail();
        QTest::newRow("site picture") << u"imgWeb"_s << site;
        QTest::newRow("site label") << u"lblWeb"_s << site;
        QTest::newRow("copyright") << u"lblCopyright"_s << site;
        QTest::newRow("mail picture") << u"imgMail"_s << mail;
        QTest::newRow("mail label") << u"lblMail"_s << mail;
        QTest::newRow("forum picture") << u"imgForum"_s << site + u"/forum"_s;
        QTest::newRow("forum label") << u"lblForum"_s << site + u"/forum"_s;
        QTest::newRow("send egg") << u"lblSendEgg"_s
                                  << site + u"/forum/post.php?action=reply&forum=17&topic=13"_s;
        QTest::newRow("blog") << u"lblReklama"_s << site::authorBlog();
    }
    void linksOpenThroughTheShell()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QVERIFY(!site::projectSite().endsWith(u'/'));
        QTest::mouseClick(control(name), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(shell.opened, QStringList{target});
        QCOMPARE(shell.showCommands, QList<int>{2});
    }

    // Tab stops on the links in reading order; Enter or Space opens them.
    void linksByKeyboard()
    {
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about.get()));
        QStringList visited;
        for (int i = 0; i < 8; ++i) {
            visited.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, (QStringList{u"imgWeb"_s, u"imgMail"_s, u"imgICQ"_s, u"imgForum"_s,
                                       u"lblSendEgg"_s, u"lblCopyright"_s, u"lblReklama"_s,
                                       u"imgWeb"_s}));
        QTest::keyClick(about->webIcon, Qt::Key_Return);
        QTest::keyClick(about->mailIcon, Qt::Key_Space);
        QTest::keyClick(about->sendEggLabel, Qt::Key_Enter, Qt::KeypadModifier);
        // With another modifier it is no activation.
        QTest::keyClick(about->forumIcon, Qt::Key_Return, Qt::ShiftModifier);
        const QString site = site::projectSite();
        QCOMPARE(shell.opened, (QStringList{site, u"mailto:"_s + site::authorMail(),
                                            site + u"/forum/post.php?action=reply&forum=17&topic=13"_s}));
        QGuiApplication::clipboard()->setText(u"something else"_s);
        QTest::keyClick(about->messengerIcon, Qt::Key_Return);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"ICQ\r\n"_s));
        // The light follows the mouse only.
        verifyOnlyLit(Item::None);
        QVERIFY(about->isVisible());
    }

    void messengerPutsTheContactsOnTheClipboard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("picture") << u"imgICQ"_s;
        QTest::newRow("label") << u"lblICQ"_s;
    }
    void messengerPutsTheContactsOnTheClipboard()
    {
        QFETCH(QString, name);
        QGuiApplication::clipboard()->setText(u"something else"_s);
        QTest::mouseClick(control(name), Qt::LeftButton, {}, QPoint(2, 2));
        const QString text = QGuiApplication::clipboard()->text();
        const QStringList lines = text.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.first(), u"ICQ"_s);
        for (int i = 1; i < 5; ++i) {
            const QStringList parts = lines[i].split(u": "_s);
            QCOMPARE(parts.size(), 2);
            QVERIFY(!parts[0].isEmpty());
            QVERIFY(!parts[1].isEmpty());
        }
        QVERIFY(!text.endsWith(u'\n'));
        QCOMPARE(text.count(u'\n'), 4);
        QCOMPARE(text.count(u'\r'), 4);
        QVERIFY(shell.opened.isEmpty());
    }

    void emblemBouncesAndComesBack()
    {
        const int startTw = about->logoTopTwips();
        const int startY = about->logo->y();
        for (int click = 1; click <= 11; ++click) {
            QTest::mouseClick(about->logo, Qt::LeftButton, {}, QPoint(5, 5));
            const int lifts = click <= 5 ? click : click <= 10 ? 10 - click : 0;
            QCOMPARE(about->logoTopTwips(), startTw - 250 * lifts);
            QCOMPARE(about->logoUpClicks, qint16(click <= 10 ? std::min(click, 5) : 0));
            QCOMPARE(about->logoDownClicks, qint16(click <= 5 ? 0 : click <= 10 ? click - 5 : 0));
        }
        QCOMPARE(about->logo->y(), startY);
        // The cycle starts over.
        QTest::mouseClick(about->logo, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(about->logoTopTwips(), startTw - 250);
    }

    void doubleClickTellsTheJokeAndCloses()
    {
        const int startTw = about->logoTopTwips();
        QTest::mouseClick(about->logo, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(about->logo, Qt::LeftButton, {}, QPoint(5, 5));
        // A double click as the system delivers it: click, double click, release.
        QTest::mouseClick(about->logo, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseDClick(about->logo, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(about->logo, Qt::LeftButton, {}, QPoint(5, 5));

        QCOMPARE(about->logoTopTwips(), startTw - 750);
        const QStringList texts = prompter.texts();
        QCOMPARE(texts.size(), 6);
        for (int i = 0; i < 2; ++i) {
            const QStringList lines = texts[i].split(u'\r');
            QCOMPARE(lines.size(), 4);
            QVERIFY(lines[0].endsWith(u": "_s));
            QVERIFY(!texts[i].contains(u'\n'));
        }
        QCOMPARE(texts.mid(2), (QStringList{u"3"_s, u"2"_s, u"1"_s, u"0"_s}));
        for (const test::PromptCall &call : prompter.calls) {
            QCOMPARE(call.title, u"Quirkvale"_s);
            QCOMPARE(call.buttons, MsgButtons::Ok);
        }
        QVERIFY(!about->isVisible());
    }

    void teamButtonRollsTheCredits_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("Ctrl+Enter") << true;
    }
    void teamButtonRollsTheCredits()
    {
        QFETCH(bool, byKey);
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about.get()));
        bool seen = false;
        QTimer::singleShot(0, about.get(), [&] {
            if (auto *roll = about->findChild<CreditsRoll *>()) {
                seen = roll->isModal() && roll->isVisible();
                QTest::keyClick(roll, Qt::Key_X);
            }
        });
        if (byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        else
            emit about->teamButton->clicked();
        QVERIFY(seen);
        QVERIFY(!about->findChild<CreditsRoll *>());
        QVERIFY(about->isVisible());
    }

    void modalOverTheOwner()
    {
        about.reset();
        QWidget owner;
        owner.show();
        QPointer<AboutWindow> seen;
        bool modal = false;
        // Close the modal window from inside its own event loop.
        QTimer::singleShot(0, &owner, [&] {
            seen = owner.findChild<AboutWindow *>();
            if (seen) {
                modal = seen->isModal() && seen->isVisible();
                seen->close();
            }
        });
        showAbout(services, &owner);
        QVERIFY(modal);
        QVERIFY(seen.isNull());  // destroyed once closed
        QVERIFY(prompter.calls.isEmpty());
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
