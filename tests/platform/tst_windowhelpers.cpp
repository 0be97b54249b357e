#include "Fakes.h"

#include "core/Settings.h"
#include "platform/WindowHelpers.h"

#include <QDialog>
#include <QTest>
#include <QWidget>

using namespace qv;

class tst_WindowHelpers : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramDir> dir;

    void writeIfGiven(const QString &key, const QString &value)
    {
        if (!value.isNull())
            writeOption(key, value);
    }

private slots:
    void init()
    {
        dir = std::make_unique<test::TempProgramDir>();
        setTransparencyAvailable(true);
    }
    void cleanup() { dir.reset(); }

    void twipsToPixels()
    {
        QCOMPARE(tw(15), 1);
        QCOMPARE(tw(12375), 825);
        QCOMPARE(tw(7), 0);
        QCOMPARE(tw(8), 1);  // half a pixel and more rounds up
    }

    void lookTakesTheLevelFromTraspLevel_data()
    {
        QTest::addColumn<QString>("stored");  // null: key missing
        QTest::addColumn<int>("level");
        QTest::newRow("missing") << QString() << 255;
        QTest::newRow("300") << QStringLiteral("300") << 255;
        QTest::newRow("100") << QStringLiteral("100") << 125;
        QTest::newRow("empty") << QStringLiteral("") << 125;
        QTest::newRow("abc") << QStringLiteral("abc") << 125;
        QTest::newRow("200.5") << QStringLiteral("200.5") << 200;
        QTest::newRow("201.5") << QStringLiteral("201.5") << 202;
        QTest::newRow("180") << QStringLiteral("180") << 180;
        QTest::newRow("huge") << QStringLiteral("99999999") << 255;
        QTest::newRow("negative huge") << QStringLiteral("-99999999") << 125;
    }
    void lookTakesTheLevelFromTraspLevel()
    {
        QFETCH(QString, stored);
        QFETCH(int, level);
        writeIfGiven(QStringLiteral("TraspLevel"), stored);
        test::RecordingPrompter prompter;
        QWidget window;  // never shown: the offscreen platform warns about opacity
        applyLook(&window, &prompter);
        QVERIFY(qAbs(window.windowOpacity() - level / 255.0) <= 1.0 / 255.0);
        QVERIFY(prompter.calls.isEmpty());
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void noTransparencyLeavesWindowsAlone()
    {
        setTransparencyAvailable(false);
        test::RecordingPrompter prompter;
        QWidget window;
        setWindowAlpha(&window, 130, &prompter);
        QCOMPARE(window.windowOpacity(), 1.0);
        QVERIFY(prompter.calls.isEmpty());
    }

    void lookPutsOnTopWhenOnTopIsTrue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("onTop");
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("True") << QStringLiteral("True") << true;
        QTest::newRow("true") << QStringLiteral("true") << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("False") << QStringLiteral("False") << false;
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("word") << QStringLiteral("maybe") << false;
    }
    void lookPutsOnTopWhenOnTopIsTrue()
    {
        QFETCH(QString, stored);
        QFETCH(bool, onTop);
        writeIfGiven(QStringLiteral("OnTop"), stored);
        QWidget window;
        applyLook(&window);
        QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    }

    void topmostKeepsGeometryAndVisibility()
    {
        QWidget window;
        window.setGeometry(100, 120, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect before = window.geometry();

        setTopmost(&window);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), before);

        clearTopmost(&window);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), before);

        // A hidden window stays hidden and is not placed by the change.
        QWidget hidden;
        setTopmost(&hidden);
        QVERIFY(!hidden.isVisible());
        QVERIFY(!hidden.testAttribute(Qt::WA_Moved));
        QVERIFY(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void iconGoesToTheWindowAndItsTopLevelOwner()
    {
        // Read ahead on its thread, as at the start: the whole picture arrives.
        preloadProgramIcon();
        QWidget owner;
        QDialog middle(&owner);
        QDialog dialog(&middle);
        setProgramIcon(&dialog, QStringLiteral("AAA"), false);
        QCOMPARE(dialog.windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
        QVERIFY(owner.windowIcon().isNull());
        QVERIFY(middle.windowIcon().isNull());

        setProgramIcon(&dialog, QStringLiteral("AAA"), true);
        QVERIFY(!owner.windowIcon().isNull());
        // Only the top of the chain is given one (the middle merely inherits it).
        QVERIFY(!middle.testAttribute(Qt::WA_SetWindowIcon));
        QVERIFY(dialog.testAttribute(Qt::WA_SetWindowIcon));
    }

    void shellOpenPassesTheRequestOnAndSwallowsFailure()
    {
        test::RecordingShell shell;
        shell.result = false;
        QWidget owner;
        shellOpen(shell, QStringLiteral("http://example.com/"), 2, &owner);
        QCOMPARE(shell.opened, QStringList{QStringLiteral("http://example.com/")});
        QCOMPARE(shell.showCommands, QList<int>{2});
    }
};

QTEST_MAIN(tst_WindowHelpers)
#include "tst_windowhelpers.moc"
