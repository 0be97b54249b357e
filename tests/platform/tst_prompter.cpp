#include "platform/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace qv;
using namespace Qt::StringLiterals;

// The real message box, answered by a timer once it is up.
class tst_Prompter : public QObject {
    Q_OBJECT

    struct Seen {
        QString text;
        QString title;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        QStringList captions;  // in the box's order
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
                    int(box->standardButtons()), {}};
            for (QAbstractButton *b : box->buttons())
                seen.captions.append(b->text());
            seen.captions.sort();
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
        QTest::addColumn<QStringList>("captions");  // sorted
        QTest::newRow("question, yes")
            << int(MsgIcon::Question) << int(MsgButtons::YesNo) << int(QMessageBox::Yes)
            << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
            << int(MsgResult::Yes) << QStringList{u"Да"_s, u"Нет"_s};
        QTest::newRow("question, no")
            << int(MsgIcon::Question) << int(MsgButtons::YesNo) << int(QMessageBox::No)
            << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
            << int(MsgResult::No) << QStringList{u"Да"_s, u"Нет"_s};
        QTest::newRow("warning, ok") << int(MsgIcon::Warning) << int(MsgButtons::Ok)
                                     << int(QMessageBox::Ok) << int(QMessageBox::Warning)
                                     << int(QMessageBox::Ok) << int(MsgResult::Ok)
                                     << QStringList{u"OK"_s};
        QTest::newRow("ok, cancel")
            << int(MsgIcon::Information) << int(MsgButtons::OkCancel) << int(QMessageBox::Cancel)
            << int(QMessageBox::Information) << int(QMessageBox::Ok | QMessageBox::Cancel)
            << int(MsgResult::Cancel) << QStringList{u"OK"_s, u"Отмена"_s};
        QTest::newRow("no icon, ok") << int(MsgIcon::None) << int(MsgButtons::Ok)
                                     << int(QMessageBox::Ok) << int(QMessageBox::NoIcon)
                                     << int(QMessageBox::Ok) << int(MsgResult::Ok)
                                     << QStringList{u"OK"_s};
    }
    void textTitleIconButtonsAndAnswer()
    {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, press);
        Seen seen;
        answerWith(QMessageBox::StandardButton(press), seen);
        QtPrompter qtPrompter;
        Prompter &prompter = qtPrompter;  // as the program calls it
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
        QFETCH(QStringList, captions);
        QCOMPARE(seen.captions, captions);
    }

    // Titles come from the database and the update server: one that looks
    // like markup is shown as it is written.
    void textIsShownAsWritten()
    {
        Seen seen;
        answerWith(QMessageBox::No, seen);
        QtPrompter qtPrompter;
        Prompter &prompter = qtPrompter;  // as the program calls it
        const QString text =
            QStringLiteral("Вы действительно хотите удалить запись Тег <b> и <br> в HTML ?");
        prompter.message(nullptr, text, QStringLiteral("Quirkvale"), MsgIcon::Question,
                         MsgButtons::YesNo);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.format, Qt::PlainText);
    }

    // Enter presses the button the caller made the default, not always the
    // first: a question about replacing a file must not replace it on Enter.
    void enterPressesTheDefaultButton_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("result");
        QTest::newRow("yes/no, first") << int(MsgButtons::YesNo) << int(MsgDefault::First)
                                       << int(MsgResult::Yes);
        QTest::newRow("yes/no, second") << int(MsgButtons::YesNo) << int(MsgDefault::Second)
                                        << int(MsgResult::No);
        QTest::newRow("yes/no/cancel, third") << int(MsgButtons::YesNoCancel)
                                              << int(MsgDefault::Third) << int(MsgResult::Cancel);
        QTest::newRow("ok/cancel, second") << int(MsgButtons::OkCancel) << int(MsgDefault::Second)
                                           << int(MsgResult::Cancel);
        QTest::newRow("ok, beyond the buttons") << int(MsgButtons::Ok) << int(MsgDefault::Third)
                                                << int(MsgResult::Ok);
    }
    void enterPressesTheDefaultButton()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QTimer::singleShot(0, qApp, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QMetaObject::invokeMethod(
                box, [box] { QTest::keyClick(box, Qt::Key_Return); }, Qt::QueuedConnection);
        });
        QtPrompter qtPrompter;
        Prompter &prompter = qtPrompter;  // as the program calls it
        const MsgResult answer =
            prompter.message(nullptr, u"Заменить?"_s, u"Quirkvale"_s, MsgIcon::Question,
                             MsgButtons(buttons), MsgDefault(defaultButton));
        QFETCH(int, result);
        QCOMPARE(int(answer), result);
    }

    void inputBoxAnswersWithTheTextOrNothing_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("result");
        QTest::newRow("OK") << true << u"Новое имя"_s;
        QTest::newRow("Отмена") << false << QString();
    }
    void inputBoxAnswersWithTheTextOrNothing()
    {
        QFETCH(bool, accept);
        QStringList captions;
        QString label;
        QString shown;
        QTimer::singleShot(0, qApp, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            label = dialog->labelText();
            shown = dialog->textValue();
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            for (QAbstractButton *b : buttons->buttons())
                captions.append(b->text());
            captions.sort();
            dialog->setTextValue(u"Новое имя"_s);
            QAbstractButton *press = buttons->button(accept ? QDialogButtonBox::Ok
                                                            : QDialogButtonBox::Cancel);
            QMetaObject::invokeMethod(press, "click", Qt::QueuedConnection);
        });
        QtPrompter qtPrompter;
        Prompter &prompter = qtPrompter;  // as the program calls it
        const QString answer =
            prompter.input(nullptr, u"Название:"_s, u"Quirkvale"_s, u"Старое имя"_s);
        QFETCH(QString, result);
        QCOMPARE(answer, result);
        QCOMPARE(label, u"Название:"_s);
        QCOMPARE(shown, u"Старое имя"_s);
        QCOMPARE(captions, QStringList({u"OK"_s, u"Отмена"_s}));
    }
};

QTEST_MAIN(tst_Prompter)
#include "tst_prompter.moc"
