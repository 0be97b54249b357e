#include "Fakes.h"
#include "OffscreenWarnings.h"

#include "core/CodePage.h"
#include "core/Settings.h"
#include "ui/extras/HiddenPictureWindow.h"
#include "ui/extras/ProcessTool.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace qv;
using namespace Qt::StringLiterals;

class TestProcessTool : public QObject {
    Q_OBJECT

    test::RecordingPrompter prompter;
    test::RecordingShell shell;
    test::RecordingLauncher launcher;
    Services services{&prompter, &shell, &launcher, nullptr, nullptr};
    std::unique_ptr<test::TempProgramDir> dir;
    QPointer<ProcessTool> tool;

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }
    void init()
    {
        dir = std::make_unique<test::TempProgramDir>();
        prompter.calls.clear();
        prompter.onPrompt = nullptr;
        launcher.started.clear();
        launcher.ended.clear();
        launcher.exits.clear();
        tool = showProcessTool(services);
    }
    void cleanup()
    {
        if (tool)
            tool->close();
        if (HiddenPictureWindow::instance())
            HiddenPictureWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dir.reset();
    }

    void opensWithItsControls()
    {
        QCOMPARE(tool->objectName(), u"Form1"_s);
        QCOMPARE(tool->size(), QSize(329, 64));
        QCOMPARE(tool->nameEdit->text(), u"explorer.exe"_s);
        QCOMPARE(tool->promptLabel->text(), u"Введите название"_s);
        QCOMPARE(tool->endButton->text(), u"Закрыть"_s);
        QCOMPARE(tool->openButton->text(), u"Открыть"_s);
        QCOMPARE(tool->exitButton->text(), u"Выход"_s);
        QCOMPARE(tool->cleanButton->text(), u"Очистить лишние процессы"_s);
        QVERIFY(!tool->windowIcon().isNull());
        QVERIFY(!tool->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!tool->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(tool->windowType(), Qt::Tool);
    }

    void slangTexts()
    {
        tool->close();
        QTRY_VERIFY(tool.isNull());
        writeOption(u"Lang"_s, u"тюлькин"_s);
        dir->write(u"Language.ini"_s,
                   toAnsi(u"[Тюлькин]\r\nCaption=Шо\r\nCaption_f1=Тулза\r\n"
                          "Exit_f1=Прибить\r\nClear_f1=Почистить\r\n"_s));
        tool = showProcessTool(services);
        QCOMPARE(tool->windowTitle(), u"Тулза"_s);
        QCOMPARE(tool->endButton->text(), u"Прибить"_s);
        QCOMPARE(tool->cleanButton->text(), u"Почистить"_s);
    }

    void closeEndsTheNamedProcess_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("default") << u"explorer.exe"_s << u"explorer.exe"_s;
        QTest::newRow("blanks around") << u"  gedit "_s << u"gedit"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("shell tricks stay a name") << u"x; rm -rf ~"_s << u"x; rm -rf ~"_s;
    }
    void closeEndsTheNamedProcess()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        tool->nameEdit->setText(text);
        QTest::mouseClick(tool->endButton, Qt::LeftButton);
        QCOMPARE(launcher.ended, QStringList{name});
        QVERIFY(launcher.started.isEmpty());
        QVERIFY(launcher.exits.isEmpty());
    }

    void commandLinesStartWithoutAShell_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("button, one word") << u"notepad"_s << false << u"notepad"_s << QStringList{};
        QTest::newRow("enter, one word") << u"notepad"_s << true << u"notepad"_s << QStringList{};
        QTest::newRow("quoted argument")
            << u"gedit \"my notes.txt\" --new-window"_s << true << u"gedit"_s
            << QStringList{u"my notes.txt"_s, u"--new-window"_s};
        QTest::newRow("separators are plain text")
            << u"ls; rm -rf /tmp/x && echo $HOME"_s << false << u"ls;"_s
            << QStringList{u"rm"_s, u"-rf"_s, u"/tmp/x"_s, u"&&"_s, u"echo"_s, u"$HOME"_s};
        QTest::newRow("path with blanks") << u"\"/opt/my tools/run\" -v"_s << true
                                          << u"/opt/my tools/run"_s << QStringList{u"-v"_s};
    }
    void commandLinesStartWithoutAShell()
    {
        QFETCH(QString, line);
        QFETCH(bool, byEnter);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        tool->nameEdit->setText(line);
        if (byEnter)
            QTest::keyClick(tool->nameEdit, Qt::Key_Return);
        else
            QTest::mouseClick(tool->openButton, Qt::LeftButton);
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.started[0].program, program);
        QCOMPARE(launcher.started[0].arguments, arguments);
        QVERIFY(launcher.ended.isEmpty());
        QVERIFY(!HiddenPictureWindow::instance());
    }

    void blankLineStartsNothing()
    {
        tool->nameEdit->setText(u"   "_s);
        QTest::mouseClick(tool->openButton, Qt::LeftButton);
        QTest::keyClick(tool->nameEdit, Qt::Key_Enter);
        QVERIFY(launcher.started.isEmpty());
        QVERIFY(prompter.calls.isEmpty());
    }

    void vexShowsTheHiddenPicture()
    {
        launcher.startResult = false;  // no such program: still no message
        tool->nameEdit->setText(u"vex"_s);
        QTest::mouseClick(tool->openButton, Qt::LeftButton);
        QPointer<HiddenPictureWindow> picture = HiddenPictureWindow::instance();
        QVERIFY(picture && picture->isVisible());
        QCOMPARE(picture->size(), QSize(319, 532));
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.started[0].program, u"vex"_s);
        QVERIFY(prompter.calls.isEmpty());
        launcher.startResult = true;

        // A click on the label or on the picture closes it.
        QTest::mouseClick(picture->closeStrip, Qt::LeftButton);
        QTRY_VERIFY(picture.isNull());
        picture = showHiddenPicture();
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(picture.isNull());
    }

    void enterWithVexOnlyStarts()
    {
        tool->nameEdit->setText(u"vex"_s);
        QTest::keyClick(tool->nameEdit, Qt::Key_Return);
        QVERIFY(!HiddenPictureWindow::instance());
        QCOMPARE(launcher.started.size(), 1);
    }

    void cleanerEndsThirteenNamesThenRestarts()
    {
        int endedAtMessage = -1;
        int startedAtMessage = -1;
        prompter.onPrompt = [&](const test::PromptCall &) {
            endedAtMessage = int(launcher.ended.size());
            startedAtMessage = int(launcher.started.size());
        };
        QTest::mouseClick(tool->cleanButton, Qt::LeftButton);

        const QStringList expected = {
            u"dllhost.exe"_s,   u"jusched.exe"_s,           u"mdm.exe"_s,
            u"wmiprvse.exe"_s,  u"NMIndexingService.exe"_s, u"NMIndexStoreSvr.exe"_s,
            u"NMBgMonitor.exe"_s, u"mDNSResponder.exe"_s,   u"MDM.EXE"_s,
            u"conime.exe"_s,    u"mim.exe"_s,               u"MMDiag.exe"_s,
            u"UnlockerAssistant.exe"_s};
        QCOMPARE(launcher.ended, expected);
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.last().text, u"Оперативная память компьютера очищена"_s);
        QCOMPARE(prompter.last().title, u"Quirkvale"_s);
        QCOMPARE(prompter.last().buttons, MsgButtons::Ok);
        QCOMPARE(endedAtMessage, 13);
        QCOMPARE(startedAtMessage, 0);
        // The program itself again, with its own options, then the end at once.
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.started[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(launcher.started[0].arguments, QCoreApplication::arguments().mid(1));
        QCOMPARE(launcher.exits, QList<int>{0});
    }

    void exitCloses()
    {
        QTest::mouseClick(tool->exitButton, Qt::LeftButton);
        QTRY_VERIFY(tool.isNull());
        QVERIFY(launcher.started.isEmpty() && launcher.ended.isEmpty());
    }

    void showingAgainKeepsOneTool()
    {
        ProcessTool *again = showProcessTool(services);
        QCOMPARE(again, tool.data());
        int tools = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            tools += qobject_cast<ProcessTool *>(w) && w->isVisible() ? 1 : 0;
        QCOMPARE(tools, 1);
    }
};

QTEST_MAIN(TestProcessTool)
#include "tst_processtool.moc"
