#include "OffscreenWarnings.h"
#include "UpdateFixture.h"

#include "core/Settings.h"
#include "core/SiteConfig.h"
#include "ui/update/UpdateWindows.h"
#include "update/UpdateServer.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

using namespace qv;
using test::UpdateFixture;
using test::UpdateTestServer;

class tst_VersionCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }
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
        QTest::newRow("older, report") << QStringLiteral("600") << MsgResult::Yes << report << MsgIcon::Question
                                       << QStringList{update::reportMailUrl(QStringLiteral("6.0.600"), QStringLiteral("6.0.670"))};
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
        f.version(build);
        frmUpdate &w = f.open();
        f.prompter.answers = {answer};
        f.clickProgram();
        QCOMPARE(f.prompter.texts(), QStringList{text});
        QCOMPARE(f.prompter.last().icon, icon);
        QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
        QCOMPARE(f.prompter.last().buttons, icon == MsgIcon::Question ? MsgButtons::YesNo : MsgButtons::Ok);
        QCOMPARE(f.shell.opened, opened);
        if (!opened.isEmpty())
            QCOMPARE(f.shell.showCommands, QList<int>{2});
        // The check leaves no file, no tmp folder and the window as it was.
        QCOMPARE(f.server.requests(), QStringList{QStringLiteral("//quirkvale_upd_new/ProgVer.ini")});
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("ProgVer.ini"))));
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp"))));
        QCOMPARE(w.stat->text(), QStringLiteral("Вас приветстует менеджер обновлений Quirkvale!"));
        QVERIFY(f.idle());
    }

    void reportCarriesBothVersions()
    {
        const QString mail = update::reportMailUrl(QStringLiteral("6.0.600"), QStringLiteral("6.0.670"));
        QVERIFY(mail.startsWith(QStringLiteral("mailto:") + site::reportMail() + QStringLiteral("?subject=")));
        const QByteArray body = QByteArray::fromPercentEncoding(mail.section(QStringLiteral("&body="), 1).toLatin1());
        QVERIFY(fromAnsi(body).contains(QStringLiteral("Версия на сайте: 6.0.600\r\nВерсия пользователя: 6.0.670")));
    }

    void serverUnusable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("missing") << int(UpdateTestServer::Mode::Status) << 404 << QByteArray("<html>404</html>");
        QTest::newRow("error page with 200") << int(UpdateTestServer::Mode::Normal) << 200 << QByteArray("<html>Build soon</html>");
        QTest::newRow("stalled") << int(UpdateTestServer::Mode::Stall) << 200 << QByteArray("[Update]\r\nBuild=680\r\n");
    }
    void serverUnusable()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        UpdateFixture f;
        f.server.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"), body, UpdateTestServer::Mode(mode), status);
        frmUpdate &w = f.open();
        w.stat->setText(QStringLiteral("Обновлений нет."));
        f.clickProgram();
        QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Ошибка подключения к серверу!")});
        QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        QVERIFY(f.shell.opened.isEmpty());
        QCOMPARE(w.stat->text(), QStringLiteral("Обновлений нет."));
        QVERIFY(f.idle());
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("ProgVer.ini"))));
    }

    void slangTexts()
    {
        UpdateFixture f;
        WriteOption(QStringLiteral("Lang"), QStringLiteral("тюлькин"));
        f.dir.write(QStringLiteral("Language.ini"),
                    toAnsi(QStringLiteral("[Тюлькин]\r\nCaption=Квирквейл\r\nCaption_frmUpdate=Качалка\r\nfrmUpdate_Greet=Здорово!\r\n"
                                          "frmUpdate_Download=Качнуть базу\r\nfrmUpdate_Program=Качнуть прогу\r\n")));
        f.version(QStringLiteral("670"));
        f.emptyLists({});
        frmUpdate &w = f.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("Качалка"));
        QCOMPARE(w.stat->text(), QStringLiteral("Здорово!"));
        QCOMPARE(w.cmdUpdBase->caption(), QStringLiteral("Качнуть базу"));
        QCOMPARE(w.cmdUpdProgram->caption(), QStringLiteral("Качнуть прогу"));
        // A run ends with the idle caption of the language in use.
        f.clickUpdate();
        QCOMPARE(w.cmdUpdBase->caption(), QStringLiteral("Качнуть базу"));
    }

    void openedByNameFromTheMainWindow()
    {
        UpdateFixture f;
        registerUpdateWindows(f.services);
        f.main = std::make_unique<frmMain>(f.services);
        f.main->load();
        bool seen = false;
        // Closes the modal window from inside its own event loop.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<frmUpdate *>(QApplication::activeModalWidget());
            if (!w)
                w = f.main->findChild<frmUpdate *>();
            seen = w && w->parentWidget() == f.main.get() && w->isModal() &&
                   w->windowTitle() == QStringLiteral("Обновление базы - Программы");
            if (w)
                w->close();
        });
        QVERIFY(openWindow(QStringLiteral("frmUpdate"), f.main.get()));
        QVERIFY(seen);
    }
};

QTEST_MAIN(tst_VersionCheck)
#include "tst_versioncheck.moc"
