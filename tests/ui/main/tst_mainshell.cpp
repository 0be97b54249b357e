#include "MainFixture.h"

#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

using namespace qv;
using test::MainFixture;

namespace {
QColor textColour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }
}  // namespace

class tst_MainShell : public QObject {
    Q_OBJECT

private slots:
    void init() { setTransparencyAvailable(true); }

    void runCounterShowsTheValueReadAndCountsOn_data()
    {
        QTest::addColumn<QString>("stored");   // null: no Options.ini at all
        QTest::addColumn<QString>("showRun");  // null: key missing
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first start") << QString() << QString()
                                     << QStringLiteral("Программа запущена 1й раз")
                                     << QStringLiteral("2") << true;
        QTest::newRow("seventh") << QStringLiteral("7") << QString()
                                 << QStringLiteral("Программа запущена 7й раз")
                                 << QStringLiteral("8") << true;
        QTest::newRow("hidden still counts") << QStringLiteral("3") << QStringLiteral("0")
                                             << QStringLiteral("Программа запущена 3й раз")
                                             << QStringLiteral("4") << false;
        QTest::newRow("ShowRun True") << QStringLiteral("3") << QStringLiteral("True")
                                      << QStringLiteral("Программа запущена 3й раз")
                                      << QStringLiteral("4") << true;
        QTest::newRow("no number counts as missing")
            << QStringLiteral("abc") << QString() << QStringLiteral("Программа запущена abcй раз")
            << QStringLiteral("2") << true;
    }
    void runCounterShowsTheValueReadAndCountsOn()
    {
        QFETCH(QString, stored);
        QFETCH(QString, showRun);
        QFETCH(QString, label);
        QFETCH(QString, written);
        QFETCH(bool, shown);
        MainFixture f;
        if (!stored.isNull())
            writeOption(QStringLiteral("RunCount"), stored);
        if (!showRun.isNull())
            writeOption(QStringLiteral("ShowRun"), showRun);
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QCOMPARE(ui.runCountLabel()->text(), label);
        QCOMPARE(textColour(ui.runCountLabel()), QColor(255, 0, 0));
        QCOMPARE(ui.runCountLabel()->isHidden(), !shown);
        QCOMPARE(readOption(QStringLiteral("RunCount"), QString()), written);
        QVERIFY(f.prompter.calls.isEmpty());
    }

    void nextStartReadsTheCounterWritten()
    {
        MainFixture f;
        f.load();
        MainWindow &second = f.load();
        QCOMPARE(test::MainControls(second).runCountLabel()->text(),
                 QStringLiteral("Программа запущена 2й раз"));
        QCOMPARE(readOption(QStringLiteral("RunCount"), QString()), QStringLiteral("3"));
    }

    void loadOpensOnProgramsWithCaptionAndHint()
    {
        MainFixture f;
        f.add(QStringLiteral("Word"));
        f.add(QStringLiteral("Paint"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QCOMPARE(main.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(mainWindow(), &main);
        QCOMPARE(main.windowTitle(), QStringLiteral("Quirkvale %1 alpha").arg(test::versionShort()));
        QCOMPARE(app().currentTable, QStringLiteral("Programs"));
        QCOMPARE(ui.categoryBox()->currentText(), QStringLiteral("Программы"));
        QCOMPARE(ui.countLabel()->text(), QStringLiteral("Записей: 2"));
        QCOMPARE(ui.textEdit()->toPlainText(), MainWindow::welcomeText());
        QCOMPARE(main.selectedRow(), -1);
        QVERIFY(ui.bannerPicture()->isHidden());
        QVERIFY(!main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(main.size(), QSize(tw(12375), tw(7860)));
        QVERIFY(ui.hintDimTimer()->isActive());
        QCOMPARE(ui.hintDimTimer()->interval(), 1000);
        QVERIFY(!ui.hintShowTimer()->isActive());
        for (const char *name : {"Print_cmd", "cmdViewScreen", "EditButton", "DeleteButton",
                                 "txtSearch", "List1", "lstMenu", "mnuTech", "Timer2"})
            QVERIFY2(main.findChild<QObject *>(QString::fromLatin1(name)), name);
        f.main.reset();
        QCOMPARE(mainWindow(), nullptr);
    }

    void oddOptionsStillLoad_data()
    {
        QTest::addColumn<QString>("trasp");
        QTest::addColumn<QString>("onTop");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("topmost");
        QTest::newRow("defaults") << QString() << QString() << 255 << false << false;
        QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("yes") << 125 << false
                                 << false;
        QTest::newRow("200 and 1") << QStringLiteral("200") << QStringLiteral("1") << 200 << true
                                   << true;
        QTest::newRow("True is on top but no tick")
            << QStringLiteral("999999") << QStringLiteral("True") << 255 << false << true;
    }
    void oddOptionsStillLoad()
    {
        QFETCH(QString, trasp);
        QFETCH(QString, onTop);
        QFETCH(int, alpha);
        QFETCH(bool, ticked);
        QFETCH(bool, topmost);
        MainFixture f;
        if (!trasp.isNull())
            writeOption(QStringLiteral("TraspLevel"), trasp);
        if (!onTop.isNull())
            writeOption(QStringLiteral("OnTop"), onTop);
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QVERIFY(qAbs(main.windowOpacity() - alpha / 255.0) <= 1.0 / 255.0);
        QCOMPARE(ui.onTopCheck()->isChecked(), ticked);
        QCOMPARE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        QVERIFY(f.prompter.calls.isEmpty());
    }

    void onTopBoxWritesAndApplies()
    {
        MainFixture f;
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QRect before = main.geometry();
        ui.onTopCheck()->click();
        QCOMPARE(readOption(QStringLiteral("OnTop"), QString()), QStringLiteral("1"));
        QVERIFY(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(main.isVisible());
        QCOMPARE(main.geometry(), before);

        // The next start ticks the box and is on top again.
        MainWindow &next = f.load();
        QVERIFY(test::MainControls(next).onTopCheck()->isChecked());
        QVERIFY(next.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        test::MainControls(next).onTopCheck()->click();
        QCOMPARE(readOption(QStringLiteral("OnTop"), QString()), QStringLiteral("0"));
        QVERIFY(!next.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void layoutsSwitchAndPersist()
    {
        MainFixture f;
        writeOption(QStringLiteral("Compact"), QStringLiteral("1"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        auto checkCompact = [&](bool compact) {
            QCOMPARE(main.width(), tw(compact ? 10905 - 75 : 12450 - 75));
            QCOMPARE(ui.buttonColumn()->isHidden(), compact);
            QCOMPARE(ui.fullLayoutButton()->isHidden(), !compact);
            QCOMPARE(ui.searchEdit()->pos(), QPoint(tw(compact ? 120 : 1680), tw(120)));
            QCOMPARE(ui.titleListView()->pos(), QPoint(tw(compact ? 120 : 1680), tw(480)));
            QCOMPARE(ui.categoryBox()->pos(), QPoint(tw(compact ? 4080 : 5640), tw(120)));
            QCOMPARE(ui.textEdit()->pos(), QPoint(tw(compact ? 4080 : 5640), tw(480)));
            QCOMPARE(ui.runCountLabel()->pos(), QPoint(tw(compact ? 8280 : 9840), tw(120)));
            QCOMPARE(main.height(), tw(7860));
        };
        checkCompact(true);
        QCOMPARE(ui.fullLayoutButton()->pos(), QPoint(tw(6840), tw(120)));

        emit ui.fullLayoutButton()->clicked();
        checkCompact(false);
        QCOMPARE(readOption(QStringLiteral("Compact"), QString()), QStringLiteral("0"));

        emit ui.compactButton()->clicked();
        checkCompact(true);
        QCOMPARE(readOption(QStringLiteral("Compact"), QString()), QStringLiteral("1"));

        // Only exactly "1" opens compact.
        writeOption(QStringLiteral("Compact"), QStringLiteral("01"));
        QVERIFY(!f.load().isCompactLayout());
    }

    void escapeAndClosingEndTheProgram()
    {
        MainFixture f;
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        test::pressKey(ui.searchEdit(), Qt::Key_Escape);
        QCOMPARE(f.launcher.exits, QList<int>{0});
        test::pressKey(ui.textEdit(), Qt::Key_Escape);
        QCOMPARE(f.launcher.exits, QList<int>({0, 0}));

        // A dialog of the program keeps its own Escape.
        QDialog dialog(&main);
        test::pressKey(&dialog, Qt::Key_Escape);
        QCOMPARE(f.launcher.exits.size(), 2);

        main.show();
        main.close();
        QCOMPARE(f.launcher.exits, QList<int>({0, 0, 0}));
        QVERIFY(f.prompter.calls.isEmpty());
    }

    void shiftCtrlAltShowsTheMessageAndOpensTheFolder_data()
    {
        // Each press as the system sends it: the key and the modifiers held
        // before it (the event adds the pressed modifier key's own). On X11
        // Alt pressed while Shift is down arrives as the Meta key.
        QTest::addColumn<QList<QKeyCombination>>("presses");
        QTest::addColumn<bool>("shown");
        constexpr auto S = Qt::ShiftModifier;
        constexpr auto C = Qt::ControlModifier;
        constexpr auto A = Qt::AltModifier;
        constexpr auto M = Qt::MetaModifier;
        const QKeyCombination alt(Qt::Key_Alt), shift(Qt::Key_Shift), ctrl(Qt::Key_Control);
        QTest::newRow("Alt, Shift, Ctrl")
            << QList<QKeyCombination>{alt, A | Qt::Key_Shift, A | S | Qt::Key_Control} << true;
        QTest::newRow("Shift, Alt as Meta, Ctrl")
            << QList<QKeyCombination>{shift, S | Qt::Key_Meta, S | M | Qt::Key_Control} << true;
        QTest::newRow("Shift, Ctrl, Alt as Meta")
            << QList<QKeyCombination>{shift, S | Qt::Key_Control, S | C | Qt::Key_Meta} << true;
        QTest::newRow("any key while the three are held")
            << QList<QKeyCombination>{S | C | A | Qt::Key_F5} << true;
        QTest::newRow("any key, Alt read as Alt and Meta")
            << QList<QKeyCombination>{S | C | A | M | Qt::Key_F5} << true;
        QTest::newRow("Shift and Ctrl only")
            << QList<QKeyCombination>{shift, S | Qt::Key_Control, S | C | Qt::Key_A} << false;
        QTest::newRow("Ctrl and Alt as Meta only")
            << QList<QKeyCombination>{ctrl, C | Qt::Key_Meta, C | M | Qt::Key_A} << false;
        QTest::newRow("Shift and Alt only")
            << QList<QKeyCombination>{alt, A | Qt::Key_Shift, A | S | Qt::Key_A} << false;
    }
    void shiftCtrlAltShowsTheMessageAndOpensTheFolder()
    {
        QFETCH(QList<QKeyCombination>, presses);
        QFETCH(bool, shown);
        MainFixture f;
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        for (qsizetype i = 0; i < presses.size(); ++i) {
            QVERIFY2(f.prompter.calls.isEmpty(), "shown before the last key");
            QWidget *target = i % 2 ? static_cast<QWidget *>(ui.searchEdit()) : ui.titleListView();
            test::pressKey(target, presses.at(i).key(), presses.at(i).keyboardModifiers());
        }
        if (!shown) {
            QVERIFY(f.prompter.calls.isEmpty());
            QVERIFY(f.shell.opened.isEmpty());
            return;
        }
        QCOMPARE(f.prompter.calls.size(), 1);
        QCOMPARE(f.prompter.last().text, QStringLiteral("Это не пасхальное яйцо!!"));
        QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
        QCOMPARE(f.prompter.last().icon, MsgIcon::Information);
        QCOMPARE(f.prompter.last().buttons, MsgButtons::Ok);
        QCOMPARE(f.shell.opened, QStringList{app().programDir});
        QVERIFY(f.launcher.started.isEmpty());
        QVERIFY(ui.searchEdit()->text().isEmpty());
    }

    void bannerOpensPartnersOrJustCloses()
    {
        MainFixture f;
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        main.show();
        ui.bannerPicture()->show();
        ui.bannerCloseMark()->show();
        QTest::mouseClick(ui.bannerCloseMark(), Qt::LeftButton);
        QVERIFY(ui.bannerPicture()->isHidden());
        QVERIFY(ui.bannerCloseMark()->isHidden());
        QVERIFY(f.shell.opened.isEmpty());

        ui.bannerPicture()->show();
        ui.bannerCloseMark()->show();
        QTest::mouseClick(ui.bannerPicture(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(f.shell.opened, QStringList({site::partnerSite(), site::secondPartnerSite()}));
        QCOMPARE(f.shell.showCommands, QList<int>({2, 2}));
        QVERIFY(ui.bannerPicture()->isHidden());
        QVERIFY(ui.bannerCloseMark()->isHidden());
    }

    void greetingOnlyForTheExactWord_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<bool>("greeted");
        QTest::newRow("exact") << QStringLiteral("mild oven") << true;
        QTest::newRow("case differs") << QStringLiteral("Mild oven") << false;
    }
    void greetingOnlyForTheExactWord()
    {
        QFETCH(QString, sex);
        QFETCH(bool, greeted);
        MainFixture f;
        writeOption(QStringLiteral("Sex"), sex);
        f.load();
        QCOMPARE(f.prompter.calls.size(), greeted ? 1 : 0);
        if (greeted) {
            QCOMPARE(f.prompter.last().icon, MsgIcon::None);
            QCOMPARE(f.prompter.last().buttons, MsgButtons::Ok);
            QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
        }
    }

    void searchLabelHintColours()
    {
        MainFixture f;
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        QCOMPARE(textColour(ui.searchLabel()), QApplication::palette().color(QPalette::Light));
        ui.searchEdit()->setText(QStringLiteral("x"));
        QVERIFY(ui.hintShowTimer()->isActive());
        QCOMPARE(ui.hintShowTimer()->interval(), 300);
        QTRY_COMPARE(textColour(ui.searchLabel()), QColor(49, 49, 49));
        QVERIFY(!ui.hintShowTimer()->isActive());
        QTRY_COMPARE(textColour(ui.searchLabel()),
                     QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(!ui.hintDimTimer()->isActive());

        // Moving over the window's own surface starts it again; over a control not.
        QMouseEvent overControl(QEvent::MouseMove, ui.categoryBox()->geometry().center(),
                                main.mapToGlobal(ui.categoryBox()->geometry().center()), Qt::NoButton,
                                Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main, &overControl);
        QVERIFY(!ui.hintDimTimer()->isActive());
        const QPoint surface(tw(5600), tw(200));
        QVERIFY(!main.childAt(surface));
        QMouseEvent overSurface(QEvent::MouseMove, surface, main.mapToGlobal(surface), Qt::NoButton,
                                Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main, &overSurface);
        QVERIFY(ui.hintDimTimer()->isActive());
    }

    void countLabelOpensOnlyForGoogleEarth()
    {
        MainFixture f;
        f.add(QStringLiteral("Google Earth"));
        f.add(QStringLiteral("Google Earth Pro"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        main.show();
        QTest::mouseClick(ui.countLabel(), Qt::LeftButton);  // nothing selected
        QVERIFY(main.selectTitle(QStringLiteral("Google Earth Pro")));
        QTest::mouseClick(ui.countLabel(), Qt::LeftButton);
        QVERIFY(f.shell.opened.isEmpty());
        QVERIFY(main.selectTitle(QStringLiteral("Google Earth")));
        QTest::mouseClick(ui.countLabel(), Qt::LeftButton);
        QCOMPARE(f.shell.opened, QStringList{site::googleEarthPage()});
        QCOMPARE(f.shell.showCommands, QList<int>{2});
    }

    void buttonsOpenTheirWindows()
    {
        MainFixture f;
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        emit ui.addButton()->clicked();
        emit ui.optionsButton()->clicked();
        emit ui.updateButton()->clicked();
        emit ui.aboutButton()->clicked();
        QCOMPARE(f.windows.opened, QStringList({"frmAddNewField", "frmOptions", "frmUpdate", "frmAbout"}));
    }
};

QTEST_MAIN(tst_MainShell)
#include "tst_mainshell.moc"
