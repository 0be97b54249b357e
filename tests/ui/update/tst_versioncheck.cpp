/*
 * Tests the update window's version check and the mail link it builds when the site lists an older
 * version than the installed one. Each test builds an UpdateFixture, which supplies a local update
 * server, a prompter and shell that record calls and answer from queues, and a data folder.
 * f.version sets the build that the server's ProgVer.ini reports, while the installed build stays
 * 670. A click on the version check button fetches //quirkvale_upd_new/ProgVer.ini, and the tests
 * then check the message, its icon and buttons, any opened link, leftover files and that the
 * window is idle again. Further tests cover servers that give no usable answer, a data folder that
 * cannot be written, the window while the answer is held back, captions from a language file, and
 * modal opening over the main window.
 */
#include "MountedFolder.h"
#include "OffscreenWarnings.h"
#include "UpdateFixture.h"

#include "core/Settings.h"
#include "core/SiteConfig.h"
#include "ui/update/UpdateWindows.h"
#include "ui/update/VersionReportMail.h"
#include "update/UpdateServer.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

using namespace qv;
using test::UpdateFixture;
using test::UpdateTestServer;

class tst_VersionCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }
    // The server build is compared with the installed 670: 680 offers the download page, 670 only
    // informs, and 600 offers to mail a report.
    void outcomes_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QStringList>("opened");
        const QString report = QStringLiteral(
            "Версия, указанная на сайте, старее установленной у Вас.\r\n"
            "Пожалуйста, напомните нам об обновлении версии на сайте. Спасибо.\r\n\r\n"
            "Написать разработчикам об этой досадной ошибке?");
        const QString newer = QStringLiteral("Доступна версия 6.0.680! Перейти на страницу загрузки?");
        QTest::newRow("newer, download page") << QStringLiteral("680") << MsgResult::Yes << newer
                                              << MsgIcon::Question << QStringList{update::downloadPageUrl()};
        QTest::newRow("newer, declined") << QStringLiteral("680") << MsgResult::No << newer
                                         << MsgIcon::Question << QStringList{};
        QTest::newRow("same") << QStringLiteral("670") << MsgResult::Ok
                              << QStringLiteral("Вы используете последнюю версию программы!")
                              << MsgIcon::Information << QStringList{};
        // Mail programs read the escapes as UTF-8 here, as code page bytes on Windows.
#ifdef Q_OS_WIN
        const MailEscapes escapes = MailEscapes::CodePage;
#else
        const MailEscapes escapes = MailEscapes::Utf8;
#endif
        // The expected link is exactly the mailto that versionReportMail builds for server 6.0.600
        // and user 6.0.670.
        QTest::newRow("older, report")
            << QStringLiteral("600") << MsgResult::Yes << report << MsgIcon::Question
            << QStringList{versionReportMail(QStringLiteral("6.0.600"), QStringLiteral("6.0.670"), escapes)};
        QTest::newRow("older, declined") << QStringLiteral("600") << MsgResult::No << report
                                         << MsgIcon::Question << QStringList{};
    }
    void outcomes()
    {
        QFETCH(QString, build);
        QFETCH(MsgResult, answer);
        QFETCH(QString, text);
        QFETCH(MsgIcon, icon);
        QFETCH(QStringList, opened);
        UpdateFixture f;
        // The build is set before the window opens, so the first fetch already serves it.
        f.version(build);
        UpdateWindow &w = f.open();
        // The queued answer is what the prompter returns to the single question.
        f.prompter.answers = {answer};
        f.clickProgram();
        QCOMPARE(f.prompter.texts(), QStringList{text});
        QCOMPARE(f.prompter.last().icon, icon);
        QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
        // Question messages carry Yes and No; the information message carries only Ok.
        QCOMPARE(f.prompter.last().buttons, icon == MsgIcon::Question ? MsgButtons::YesNo : MsgButtons::Ok);
        QCOMPARE(f.shell.opened, opened);
        if (!opened.isEmpty())
            QCOMPARE(f.shell.showCommands, QList<int>{2});
        // The check leaves no file, no tmp folder and the window as it was.
        QCOMPARE(f.server.requests(), QStringList{QStringLiteral("//quirkvale_upd_new/ProgVer.ini")});
        QVERIFY(!QFileInfo::exists(update::versionFilePath()));
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp"))));
        QCOMPARE(w.statusLabel->text(), QStringLiteral("Вас приветстует менеджер обновлений Quirkvale!"));
        QVERIFY(f.idle());
    }

    void reportMail_data()
    {
        QTest::addColumn<MailEscapes>("escapes");
        QTest::addColumn<QString>("server");
        // A version string carrying &, ?, #, a CR LF with a second header, a literal %41, a + and
        // a non-ASCII letter. Each of these must end up escaped inside the body, not read as URL
        // structure.
        const QString hostile = QStringLiteral("6&cc=evil@example.com?bcc=x@example.com#\r\nTo: y@example.com %41+Ж.600");
        QTest::newRow("utf-8") << MailEscapes::Utf8 << QStringLiteral("6.0.600");
        QTest::newRow("code page") << MailEscapes::CodePage << QStringLiteral("6.0.600");
        QTest::newRow("hostile version, utf-8") << MailEscapes::Utf8 << hostile;
        QTest::newRow("hostile version, code page") << MailEscapes::CodePage << hostile;
    }
    void reportMail()
    {
        QFETCH(MailEscapes, escapes);
        QFETCH(QString, server);
        const QString mail = versionReportMail(server, QStringLiteral("6.0.670"), escapes);
        // Undoes percent-escapes, then reads the bytes as UTF-8 or through fromAnsi, matching the
        // form the mail was built in.
        const auto decoded = [escapes](const QString &field) {
            const QByteArray bytes = QByteArray::fromPercentEncoding(field.toLatin1());
            return escapes == MailEscapes::Utf8 ? QString::fromUtf8(bytes) : fromAnsi(bytes);
        };

        // One recipient and exactly the two fields, whatever the server wrote.
        const QUrl url(mail, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), site::reportMail());
        // A # in the version must not start a fragment.
        QVERIFY(url.fragment().isNull());
        const QStringList fields = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        // Exactly two fields: an & from the server must not add a third.
        QCOMPARE(fields.size(), 2);
        QVERIFY(fields.at(0).startsWith(QStringLiteral("subject=")));
        QVERIFY(fields.at(1).startsWith(QStringLiteral("body=")));
        // Only unreserved characters and % may follow the '='; section(..., 1) takes everything
        // after the first '='.
        const QRegularExpression escapedOnly(QStringLiteral("^[A-Za-z0-9._~%-]*$"));
        for (const QString &field : fields)
            QVERIFY2(escapedOnly.match(field.section(QLatin1Char('='), 1)).hasMatch(), qPrintable(field));

        QCOMPARE(decoded(fields.at(0).section(QLatin1Char('='), 1)),
                 QStringLiteral("[Quirkvale] Устаревшая версия на сайте"));
        // The server text must decode back to itself unchanged, inside CR LF separated lines.
        QCOMPARE(decoded(fields.at(1).section(QLatin1Char('='), 1)),
                 QStringLiteral("Версия на сайте: ") + server +
                     QStringLiteral("\r\nВерсия пользователя: 6.0.670\r\n"
                                    "Пожалуйста, обновите версию программы на сайте."));
    }

    void codePageFormAsItWasWritten()
    {
        // Pins the whole code-page form character for character, so any change to the text or the
        // escaping of the subject or body fails here.
        QCOMPARE(versionReportMail(QStringLiteral("6.0.600"), QStringLiteral("6.0.670"), MailEscapes::CodePage),
                 QStringLiteral("mailto:") + site::reportMail() +
                     QStringLiteral("?subject=%5BQuirkvale%5D%20%D3%F1%F2%E0%F0%E5%E2%F8%E0%FF%20%E2%E5%F0%F1%E8%FF"
                                    "%20%ED%E0%20%F1%E0%E9%F2%E5&body=%C2%E5%F0%F1%E8%FF%20%ED%E0%20%F1%E0%E9%F2%E5"
                                    "%3A%206.0.600%0D%0A%C2%E5%F0%F1%E8%FF%20%EF%EE%EB%FC%E7%EE%E2%E0%F2%E5%EB%FF"
                                    "%3A%206.0.670%0D%0A%CF%EE%E6%E0%EB%F3%E9%F1%F2%E0%2C%20%EE%E1%ED%EE%E2%E8%F2"
                                    "%E5%20%E2%E5%F0%F1%E8%FE%20%EF%F0%EE%E3%F0%E0%EC%EC%FB%20%ED%E0%20%F1%E0%E9"
                                    "%F2%E5."));
    }

    void serverUnusable_data()
    {
        // Kept as int and turned back into UpdateTestServer::Mode when the file is put.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cause");  // the second line; %1 the server
        QTest::newRow("missing") << int(UpdateTestServer::Mode::Status) << 404 << QByteArray("<html>404</html>")
                                 << "Сервер: %1 — ответ с кодом 404 на запрос //quirkvale_upd_new/ProgVer.ini.";
        // A 200 answer is refused too when the body has no build number.
        QTest::newRow("error page with 200") << int(UpdateTestServer::Mode::Normal) << 200 << QByteArray("<html>Build soon</html>")
                                             << "Сервер %1 прислал вместо файла ProgVer.ini что-то без номера сборки.";
        // The body would be valid, but the server never sends it, so the wait times out.
        QTest::newRow("stalled") << int(UpdateTestServer::Mode::Stall) << 200 << QByteArray("[Update]\r\nBuild=680\r\n")
                                 << "Сервер: %1 — нет ответа, время ожидания истекло.";
    }
    void serverUnusable()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, cause);
        UpdateFixture f;
        f.server.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"), body, UpdateTestServer::Mode(mode), status);
        UpdateWindow &w = f.open();
        // Set beforehand to show that a failed check leaves the label as it was.
        w.statusLabel->setText(QStringLiteral("Обновлений нет."));
        f.clickProgram();
        QCOMPARE(f.prompter.texts(),
                 QStringList{QStringLiteral("Ошибка подключения к серверу!\r\n") + cause.arg(f.server.base())});
        QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        QVERIFY(f.shell.opened.isEmpty());
        QCOMPARE(w.statusLabel->text(), QStringLiteral("Обновлений нет."));
        QVERIFY(f.idle());
        QVERIFY(!QFileInfo::exists(update::versionFilePath()));
    }

    // A data folder that cannot take the version file is the folder's fault,
    // not the server's.
    void dataFolderNotWritable()
    {
        UpdateFixture f;
        UpdateWindow &w = f.open();
        // A small file system mounted only for this test; the expected message shows it cannot
        // take the file. The test is skipped where no mount is possible.
        test::MountedFolder mounted(64 * 1024, true);
        if (!mounted.isValid())
            QSKIP("no file system of its own can be mounted here");
        // Set after the window opens, so the version file is written into the mounted folder.
        app().programDir = mounted.path();
        f.clickProgram();
        QCOMPARE(f.prompter.texts(),
                 QStringList{QStringLiteral("Ошибка записи в папку данных!\r\nПапка «%1»: она только для чтения "
                                            "или нет прав на запись.")
                                 .arg(mounted.path())});
        QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        QVERIFY(f.idle());
        // The window stays open after the warning.
        QVERIFY(w.isVisible());
    }

    void waitKeepsWindowUsable_data()
    {
        QTest::addColumn<bool>("closeWhileWaiting");
        QTest::newRow("answer comes") << false;
        QTest::newRow("closed while waiting") << true;
    }
    void waitKeepsWindowUsable()
    {
        QFETCH(bool, closeWhileWaiting);
        UpdateFixture f;
        // The server keeps the answer until releaseAll.
        f.server.hold(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"));
        UpdateWindow &w = f.open();
        bool looked = false;
        // Runs from the event loop while the version file is held back.
        QTimer::singleShot(100, &w, [&] {
            looked = true;
            QVERIFY(!w.updateButton->isEnabled());
            QVERIFY(!w.versionCheckButton->isEnabled());
            // Only the two action buttons are locked; the server box stays usable.
            QVERIFY(w.serverBox->isEnabled());
            w.allCategoriesCheck->click();  // the check box works
            // Neither action starts again, however the click arrives.
            emit w.updateButton->clicked();
            emit w.versionCheckButton->clicked();
            if (closeWhileWaiting) {
                w.close();
                // Closing is put off while the check waits.
                QVERIFY(w.isVisible());  // until the wait has ended
            } else {
                f.server.releaseAll();
            }
        });
        f.clickProgram();
        // Frees whatever is still held; in the closing row nothing was released inside the timer.
        f.server.releaseAll();

        QVERIFY(looked);
        // The single click inside the timer turned the box from checked to unchecked.
        QVERIFY(!w.allCategoriesCheck->isChecked());
        QCOMPARE(f.server.requests(), QStringList{QStringLiteral("//quirkvale_upd_new/ProgVer.ini")});
        if (closeWhileWaiting) {
            // Closed while waiting: no message is shown and the window hides once the wait ends.
            QVERIFY(f.prompter.texts().isEmpty());
            QVERIFY(!w.isVisible());
        } else {
            QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Вы используете последнюю версию программы!")});
            QVERIFY(w.isVisible());
        }
        // Restored before idle() is checked.
        w.allCategoriesCheck->setChecked(true);
        QVERIFY(f.idle());
        // The held answer leaves no ProgVer.ini in the data folder.
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("ProgVer.ini"))));
    }

    void slangTexts()
    {
        UpdateFixture f;
        // The option is in lower case while the section is [Тюлькин]; the captions below are found
        // all the same.
        writeOption(QStringLiteral("Lang"), QStringLiteral("тюлькин"));
        // The file is written in the code page through toAnsi.
        f.dir.write(QStringLiteral("Language.ini"),
                    toAnsi(QStringLiteral("[Тюлькин]\r\nCaption=Квирквейл\r\nCaption_frmUpdate=Качалка\r\nfrmUpdate_Greet=Здорово!\r\n"
                                          "frmUpdate_Download=Качнуть базу\r\nfrmUpdate_Program=Качнуть прогу\r\n")));
        f.version(QStringLiteral("670"));
        f.emptyLists({});
        UpdateWindow &w = f.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("Качалка"));
        QCOMPARE(w.statusLabel->text(), QStringLiteral("Здорово!"));
        QCOMPARE(w.updateButton->caption(), QStringLiteral("Качнуть базу"));
        QCOMPARE(w.versionCheckButton->caption(), QStringLiteral("Качнуть прогу"));
        // A run ends with the idle caption of the language in use.
        f.clickUpdate();
        QCOMPARE(w.updateButton->caption(), QStringLiteral("Качнуть базу"));
    }

    void opensModalOverTheMainWindow()
    {
        UpdateFixture f;
        f.main = std::make_unique<MainWindow>(f.services, f.windows);
        f.main->load();
        bool seen = false;
        // Closes the modal window from inside its own event loop.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<UpdateWindow *>(QApplication::activeModalWidget());
            if (!w)
                w = f.main->findChild<UpdateWindow *>();
            // The window must have the main window as parent, be modal, and carry the title for
            // the current category.
            seen = w && w->parentWidget() == f.main.get() && w->isModal() &&
                   w->windowTitle() == QStringLiteral("Обновление базы - Программы");
            if (w)
                w->close();
        });
        openUpdateWindow(f.services, f.main.get());
        QVERIFY(seen);
    }
};

QTEST_MAIN(tst_VersionCheck)
#include "tst_versioncheck.moc"
