#include "OptionsFixture.h"

#include "platform/WindowHelpers.h"
#include "ui/options/OptionsWindows.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

double alphaOf(const QWidget *w) { return w->windowOpacity() * 255.0; }

// Types into the focused line edit character by character, as a person would.
void typeInto(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

}  // namespace

class OptionsDialogTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<LoadedMainWindow> main;
    RecordingPrompter prompter;
    Services services;

    std::unique_ptr<OptionsDialog> openDialog()
    {
        auto dialog = std::make_unique<OptionsDialog>(services, main->window);
        dialog->load();
        return dialog;
    }

private slots:
    void init()
    {
        dir = std::make_unique<TempProgramDir>();
        main = std::make_unique<LoadedMainWindow>();
        prompter = RecordingPrompter();
        services = Services();
        services.prompter = &prompter;
        setTransparencyAvailable(true);
    }
    void cleanup()
    {
        main.reset();
        dir.reset();
        setTransparencyAvailable(true);
        setTopmostAvailable(true);
    }

    void loadWithNoOptionsWritesTheShownValues()
    {
        auto dialog = openDialog();
        // Every control whose loaded value differs from its design state ran
        // its handling, so the options now hold what the dialog shows.
        QCOMPARE(option("Lang"), QStringLiteral("Русский"));
        QCOMPARE(option("SplashScreen"), QStringLiteral("1"));
        QCOMPARE(option("ShowRun"), QStringLiteral("1"));
        QCOMPARE(option("TraspLevel"), QStringLiteral("255"));
        QCOMPARE(option("OnTop"), QStringLiteral("<missing>"));
        QCOMPARE(option("taskkill"), QStringLiteral("<missing>"));
        QCOMPARE(option("adds"), QStringLiteral("<missing>"));
        QCOMPARE(dialog->languageBox->currentText(), QStringLiteral("Русский"));
        QVERIFY(dialog->languageBox->isHidden());
        QVERIFY(dialog->languageLabel->isHidden());
        QVERIFY(dialog->taskkillCheck->isHidden());
        QCOMPARE(dialog->alphaEdit->text(), QStringLiteral("255"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Настройка программы"));
        QVERIFY(prompter.calls.isEmpty());
    }

    void loadMatchingTheDesignStateWritesNothing()
    {
        writeOptions(*dir, {{u"Lang"_s, u"Русский"_s},
                            {u"SplashScreen"_s, u"0"_s},
                            {u"ShowRun"_s, u"0"_s},
                            {u"OnTop"_s, u"0"_s},
                            {u"TraspLevel"_s, u"125"_s},
                            {u"taskkill"_s, u"0"_s},
                            {u"adds"_s, u"0"_s}});
        const QByteArray before = dir->read(u"Options.ini"_s);
        auto dialog = openDialog();
        QCOMPARE(dir->read(u"Options.ini"_s), before);
        QCOMPARE(dialog->alphaBar->value(), 125);
        QCOMPARE(dialog->alphaEdit->text(), QStringLiteral("125"));
        // The dialog took its own look; the main window was left alone.
        QVERIFY(qAbs(alphaOf(dialog.get()) - 125) <= 1);
        QCOMPARE(main->window->windowOpacity(), 1.0);
        QVERIFY(!main->runCountLabel->isHidden());
    }

    void valuesTheControlsCannotTake_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("splash");
        QTest::addColumn<int>("shownLevel");
        QTest::addColumn<bool>("splashTicked");
        QTest::addColumn<QString>("levelAfter");

        QTest::newRow("above range") << u"300"_s << u"2"_s << 255 << true << u"255"_s;
        QTest::newRow("below range") << u"100"_s << u"-1"_s << 125 << false << u"100"_s;
        QTest::newRow("letters") << u"abc"_s << u"True"_s << 125 << false << u"abc"_s;
        QTest::newRow("number then letters")
            << u"200abc"_s << u"1"_s << 200 << true << u"200"_s;
        QTest::newRow("half rounds to even") << u"200.5"_s << u"0.5"_s << 200 << false << u"200"_s;
    }
    void valuesTheControlsCannotTake()
    {
        QFETCH(QString, level);
        QFETCH(QString, splash);
        writeOptions(*dir, {{u"TraspLevel"_s, level}, {u"SplashScreen"_s, splash}});
        auto dialog = openDialog();
        QFETCH(int, shownLevel);
        QCOMPARE(dialog->alphaBar->value(), shownLevel);
        QCOMPARE(dialog->alphaEdit->text(), QString::number(shownLevel));
        QFETCH(bool, splashTicked);
        QCOMPARE(dialog->splashCheck->isChecked(), splashTicked);
        QFETCH(QString, levelAfter);
        QCOMPARE(option("TraspLevel"), levelAfter);
        QVERIFY(prompter.calls.isEmpty());
    }

    void typingALevel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("level");  // 0: rejected, nothing changes
        QTest::addColumn<QString>("textAfter");

        QTest::newRow("150") << u"150"_s << 150 << u"150"_s;
        QTest::newRow("fraction rounds") << u"200.7"_s << 201 << u"201"_s;
        QTest::newRow("lowest") << u"125"_s << 125 << u"125"_s;
        QTest::newRow("too high") << u"256"_s << 0 << u"256"_s;
        QTest::newRow("too low") << u"99"_s << 0 << u"99"_s;
        QTest::newRow("no number") << u"abc"_s << 0 << u"abc"_s;
        QTest::newRow("huge") << u"99999999"_s << 0 << u"99999999"_s;
    }
    void typingALevel()
    {
        writeOptions(*dir, {{u"TraspLevel"_s, u"255"_s}});
        auto dialog = openDialog();
        dialog->alphaEdit->clear();
        QFETCH(QString, typed);
        // On the way to the full text the short prefixes (1, 15, ...) are
        // refused without a write.
        for (qsizetype n = 1; n < typed.size(); ++n) {
            typeInto(dialog->alphaEdit, typed.mid(n - 1, 1));
            if (typed.left(n).toDouble() < 124.5) {
                QCOMPARE(option("TraspLevel"), QStringLiteral("255"));
                QCOMPARE(dialog->alphaBar->value(), 255);
            }
        }
        typeInto(dialog->alphaEdit, typed.right(1));

        QFETCH(int, level);
        QFETCH(QString, textAfter);
        QCOMPARE(dialog->alphaEdit->text(), textAfter);
        if (level == 0) {
            QCOMPARE(dialog->alphaBar->value(), 255);
            QCOMPARE(option("TraspLevel"), QStringLiteral("255"));
            QVERIFY(qAbs(alphaOf(main->window) - 255) <= 1);
        } else {
            QCOMPARE(dialog->alphaBar->value(), level);
            QCOMPARE(option("TraspLevel"), QString::number(level));
            QVERIFY(qAbs(alphaOf(dialog.get()) - level) <= 1);
            QVERIFY(qAbs(alphaOf(main->window) - level) <= 1);
        }
    }

    void scrollingWritesAndAppliesTheLevel()
    {
        auto dialog = openDialog();
        dialog->alphaBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(dialog->alphaEdit->text(), QStringLiteral("254"));
        QCOMPARE(option("TraspLevel"), QStringLiteral("254"));
        QVERIFY(qAbs(alphaOf(main->window) - 254) <= 1);
        QVERIFY(dialog->alphaBar->isEnabled());
    }

    void withoutTransparencyTheLevelControlsDisable_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("enabled");
        // The controls go grey only once the scroll bar's value has changed.
        QTest::newRow("load changes the bar") << u"200"_s << false;
        QTest::newRow("load leaves the bar") << u"125"_s << true;
    }
    void withoutTransparencyTheLevelControlsDisable()
    {
        setTransparencyAvailable(false);
        QFETCH(QString, level);
        writeOptions(*dir, {{u"TraspLevel"_s, level}});
        auto dialog = openDialog();
        QFETCH(bool, enabled);
        QCOMPARE(dialog->alphaBar->isEnabled(), enabled);
        QCOMPARE(dialog->alphaEdit->isEnabled(), enabled);
        QCOMPARE(main->window->windowOpacity(), 1.0);
    }

    void eachCheckBoxWritesItsOption_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::newRow("on top") << u"chkOnTop"_s << u"OnTop"_s;
        QTest::newRow("run counter") << u"chkRunsCount"_s << u"ShowRun"_s;
        QTest::newRow("splash") << u"chkSplash"_s << u"SplashScreen"_s;
        QTest::newRow("banner") << u"Check1"_s << u"adds"_s;
        QTest::newRow("taskkill") << u"Taskkill_c"_s << u"taskkill"_s;
    }
    void eachCheckBoxWritesItsOption()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        auto dialog = openDialog();
        dialog->show();
        auto *check = dialog->findChild<QCheckBox *>(box);
        QVERIFY(check);
        const bool was = check->isChecked();
        if (check->isHidden())
            check->setChecked(!was);  // the hidden box changes by code only
        else
            QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(readOption(key, QString()), was ? u"0"_s : u"1"_s);
        check->setChecked(was);
        QCOMPARE(readOption(key, QString()), was ? u"1"_s : u"0"_s);
    }

    void onTopAppliesToTheDialogAndTheMainWindow()
    {
        main->window->show();
        auto dialog = openDialog();
        dialog->show();
        dialog->onTopCheck->setChecked(true);
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(main->window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(dialog->isVisible());
        QVERIFY(main->window->isVisible());
        dialog->onTopCheck->setChecked(false);
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!main->window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(option("OnTop"), QStringLiteral("0"));
    }

    void onTopAtLoadReappliesToTheMainWindow()
    {
        writeOptions(*dir, {{u"OnTop"_s, u"1"_s}});
        auto dialog = openDialog();
        QVERIFY(dialog->onTopCheck->isChecked());
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(main->window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void withoutTopmostBothOnTopBoxesAreDisabled_data()
    {
        QTest::addColumn<bool>("available");
        QTest::newRow("X11 and the others") << true;
        QTest::newRow("Wayland") << false;
    }
    void withoutTopmostBothOnTopBoxesAreDisabled()
    {
        QFETCH(bool, available);
        setTopmostAvailable(available);
        writeOptions(*dir, {{u"OnTop"_s, u"1"_s}});
        main = std::make_unique<LoadedMainWindow>();
        auto dialog = openDialog();
        // Disabled, the boxes still show the stored choice.
        for (QCheckBox *box : {main->onTopCheck, dialog->onTopCheck}) {
            QCOMPARE(box->isEnabled(), available);
            QVERIFY(box->isChecked());
        }
    }

    void runCounterFollowsItsBox()
    {
        writeOptions(*dir, {{u"ShowRun"_s, u"0"_s}});
        main->runCountLabel->hide();
        auto dialog = openDialog();
        QVERIFY(!dialog->runCountCheck->isChecked());
        dialog->runCountCheck->setChecked(true);
        QVERIFY(!main->runCountLabel->isHidden());
        dialog->runCountCheck->setChecked(false);
        QVERIFY(main->runCountLabel->isHidden());
    }

    void bannerFollowsItsBox()
    {
        writeOptions(*dir, {{u"adds"_s, u"1"_s}});
        main->bannerPicture->show();  // a banner left showing is hidden by the load
        auto dialog = openDialog();
        QVERIFY(dialog->hideBannerCheck->isChecked());
        QVERIFY(main->bannerPicture->isHidden());
        QVERIFY(main->bannerCloseMark->isHidden());
        dialog->hideBannerCheck->setChecked(false);
        QCOMPARE(option("adds"), QStringLiteral("0"));
        QVERIFY(!main->bannerPicture->isHidden());
        QVERIFY(!main->bannerCloseMark->isHidden());
    }

    void splashBoxTouchesNothingElse()
    {
        writeOptions(*dir, {{u"SplashScreen"_s, u"0"_s}});
        auto dialog = openDialog();
        const QByteArray before = dir->read(u"Options.ini"_s);
        dialog->splashCheck->setChecked(true);
        QCOMPARE(dir->read(u"Options.ini"_s),
                 QByteArray(before).replace("SplashScreen=0", "SplashScreen=1"));
        QVERIFY(!main->runCountLabel->isHidden());
        QVERIFY(main->bannerPicture->isHidden());
    }

    void taskkillOptionIsShownButNeverTheBox_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("after");
        QTest::newRow("1") << u"1"_s << true << u"1"_s;
        QTest::newRow("0") << u"0"_s << false << u"0"_s;
        QTest::newRow("other") << u"yes"_s << false << u"yes"_s;
    }
    void taskkillOptionIsShownButNeverTheBox()
    {
        QFETCH(QString, value);
        writeOptions(*dir, {{u"taskkill"_s, value}});
        auto dialog = openDialog();
        dialog->show();
        QFETCH(bool, ticked);
        QFETCH(QString, after);
        QCOMPARE(dialog->taskkillCheck->isChecked(), ticked);
        QVERIFY(!dialog->taskkillCheck->isVisible());
        QCOMPARE(option("taskkill"), after);
    }

    void opensAsAModalDialogOfItsOwner()
    {
        main->window->show();
        QPointer<QWidget> seen;
        bool modal = false;
        bool stillOpenAfterOnTop = false;
        bool clicked = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<OptionsDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen = dialog;
            modal = dialog->isModal() && dialog->parentWidget() == main->window;
            // Changing the window band re-creates the native window; the modal
            // run must survive it.
            dialog->onTopCheck->setChecked(true);
            stillOpenAfterOnTop = dialog->isVisible();
            QPointer<OptionsDialog> guard(dialog);
            QMetaObject::invokeMethod(
                this,
                [guard, &clicked] {
                    if (!guard)
                        return;
                    clicked = true;
                    QTest::mouseClick(guard->okButton, Qt::LeftButton, {},
                                      guard->okButton->rect().center());
                },
                Qt::QueuedConnection);
        });
        openOptionsDialog(services, main->window);
        QVERIFY(modal);
        QVERIFY(stillOpenAfterOnTop);
        QVERIFY(clicked);  // the modal run lasted until OK
        QVERIFY(!seen);  // closed and destroyed
        QCOMPARE(option("OnTop"), QStringLiteral("1"));
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "tst_options.moc"
