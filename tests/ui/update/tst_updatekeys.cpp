// The update window from the keyboard: Ctrl+Enter runs the update as its
// button does, Ctrl+Shift+Enter the version check, and Escape closes the
// window as its close box does, never during a run.
#include "OffscreenWarnings.h"
#include "UpdateFixture.h"

#include <QFileInfo>

using namespace qv;
using test::UpdateFixture;

class tst_UpdateKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }

    void keysFollowTheButtons()
    {
        UpdateFixture f;
        f.emptyLists({});
        UpdateWindow &w = f.open();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);

        const QString nothingNew = QStringLiteral("У вас самая свежая база данных!");
        bool stayedOpen = false;
        f.prompter.onPrompt = [&](const test::PromptCall &call) {
            if (call.text != nothingNew)
                return;
            // Still within the run: its buttons are grey, Escape is refused.
            QTest::keyClick(focus, Qt::Key_Escape);
            QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
            stayedOpen = w.isVisible();
        };
        QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(f.idle());
        QVERIFY(stayedOpen);
        QCOMPARE(f.prompter.texts(), QStringList{nothingNew});
        QCOMPARE(f.server.requests().size(), 1 + 9);  // the version file and the lists, once

        // Idle, Escape closes and takes the temporary folder along.
        QVERIFY(QFileInfo::exists(f.dir.file(QStringLiteral("tmp"))));
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp"))));
    }

    void versionCheckKey()
    {
        UpdateFixture f;
        UpdateWindow &w = f.open();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter,
                        Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
        QTRY_COMPARE(f.prompter.calls.size(), 1);
        QCOMPARE(f.server.requests(), QStringList{QStringLiteral("//quirkvale_upd_new/ProgVer.ini")});
    }
};

QTEST_MAIN(tst_UpdateKeys)
#include "tst_updatekeys.moc"
