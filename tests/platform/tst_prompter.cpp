#include "platform/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace qv;

// The real message box, answered by a timer once it is up.
class tst_Prompter : public QObject {
    Q_OBJECT

    struct Seen {
        QString text;
        QString title;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
    };

    // Looks at the box, then presses the button with the given role.
    static void answerWith(QMessageBox::StandardButton button, Seen &seen)
    {
        QTimer::singleShot(0, qApp, [button, &seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            seen = {box->text(), box->windowTitle(), label->textFormat(), box->icon(),
                    int(box->standardButtons())};
            QMetaObject::invokeMethod(box->button(button), "click", Qt::QueuedConnection);
        });
    }

private slots:
    void textTitleIconButtonsAndAnswer_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<int>("expectedButtons");
        QTest::addColumn<int>("result");
        QTest::newRow("question, yes")
            << int(MsgIcon::Question) << int(MsgButtons::YesNo) << int(QMessageBox::Yes)
            << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
            << int(MsgResult::Yes);
        QTest::newRow("question, no")
            << int(MsgIcon::Question) << int(MsgButtons::YesNo) << int(QMessageBox::No)
            << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
            << int(MsgResult::No);
        QTest::newRow("warning, ok") << int(MsgIcon::Warning) << int(MsgButtons::Ok)
                                     << int(QMessageBox::Ok) << int(QMessageBox::Warning)
                                     << int(QMessageBox::Ok) << int(MsgResult::Ok);
        QTest::newRow("no icon, ok") << int(MsgIcon::None) << int(MsgButtons::Ok)
                                     << int(QMessageBox::Ok) << int(QMessageBox::NoIcon)
                                     << int(QMessageBox::Ok) << int(MsgResult::Ok);
    }
    void textTitleIconButtonsAndAnswer()
    {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, press);
        Seen seen;
        answerWith(QMessageBox::StandardButton(press), seen);
        QtPrompter prompter;
        const MsgResult answer =
            prompter.message(nullptr, QStringLiteral("Вы действительно хотите удалить запись X ?"),
                             QStringLiteral("Quirkvale"), MsgIcon(icon), MsgButtons(buttons));
        QFETCH(int, result);
        QCOMPARE(int(answer), result);
        QCOMPARE(seen.text, QStringLiteral("Вы действительно хотите удалить запись X ?"));
        QCOMPARE(seen.title, QStringLiteral("Quirkvale"));
        QFETCH(int, expectedIcon);
        QCOMPARE(int(seen.icon), expectedIcon);
        QFETCH(int, expectedButtons);
        QCOMPARE(seen.buttons, expectedButtons);
    }

    // Titles come from the database and the update server: one that looks
    // like markup is shown as it is written.
    void textIsShownAsWritten()
    {
        Seen seen;
        answerWith(QMessageBox::No, seen);
        QtPrompter prompter;
        const QString text =
            QStringLiteral("Вы действительно хотите удалить запись Тег <b> и <br> в HTML ?");
        prompter.message(nullptr, text, QStringLiteral("Quirkvale"), MsgIcon::Question,
                         MsgButtons::YesNo);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.format, Qt::PlainText);
    }
};

QTEST_MAIN(tst_Prompter)
#include "tst_prompter.moc"
