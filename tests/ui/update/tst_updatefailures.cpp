// The update run's failures in the window: each says what failed and where,
// leaves the catalogue as it was and the window usable.
#include "../../update/TestCertificates.h"
#include "FullServer.h"
#include "OffscreenWarnings.h"
#include "UpdateFixture.h"

#include "core/Sqlite.h"
#include "update/UpdateFiles.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

using namespace qv;
using test::Added;
using test::Ask11;
using test::fullServer;
using test::News;
using test::UpdateFixture;
using test::UpdateTestServer;

class tst_UpdateFailures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }

    void versionFileUnusable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("tries");  // passing failures are tried three times
        QTest::addColumn<QString>("cause");  // the second line; %1 the server
        const QByteArray file("[Update]\r\nBuild=670\r\n");
        QTest::newRow("404") << int(UpdateTestServer::Mode::Status) << 404 << file << 1
                             << "Сервер: %1 — ответ с кодом 404 на запрос //quirkvale_upd_new/ProgVer.ini.";
        QTest::newRow("500") << int(UpdateTestServer::Mode::Status) << 500 << file << 3
                             << "Сервер: %1 — ответ с кодом 500 на запрос //quirkvale_upd_new/ProgVer.ini.";
        QTest::newRow("no whole-number build") << int(UpdateTestServer::Mode::Normal) << 200 << QByteArray("<html>Moved</html>") << 1
                                               << "Сервер %1 прислал вместо файла ProgVer.ini что-то без номера сборки.";
        QTest::newRow("stalls") << int(UpdateTestServer::Mode::Stall) << 200 << file << 3
                                << "Сервер: %1 — нет ответа, время ожидания истекло.";
        QTest::newRow("drops") << int(UpdateTestServer::Mode::Drop) << 200 << file << 3
                               << "Сервер: %1 — соединение прервано.";
    }
    void versionFileUnusable()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, tries);
        QFETCH(QString, cause);
        UpdateFixture f;
        f.server.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"), body, UpdateTestServer::Mode(mode), status);
        f.emptyLists({});
        UpdateWindow &w = f.open();
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(),
                 QStringList{QStringLiteral("Ошибка подключения к серверу!\r\n") + cause.arg(f.server.base())});
        QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        QCOMPARE(w.statusLabel->text(), QStringLiteral("Сверяем версию программы и обновлений"));
        QVERIFY(f.idle());
        QCOMPARE(f.server.requests().size(), tries);
        QVERIFY(!QFileInfo::exists(update::versionFilePath()));
    }

    void listMissingOrFailing_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("missing") << 404;
        QTest::newRow("server error") << 500;
    }
    void listMissingOrFailing()
    {
        QFETCH(int, status);
        UpdateFixture f;
        fullServer(f);
        f.server.put(QStringLiteral("/quirkvale_upd_new/Tech/spisok.txt"), "<html>error</html>",
                     UpdateTestServer::Mode::Status, status);
        UpdateWindow &w = f.open();
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(),
                 QStringList{QStringLiteral("Произошла ошибка!\r\nСервер: %1 — ответ с кодом %2 на запрос "
                                            "//quirkvale_upd_new//Tech/spisok.txt.")
                                 .arg(f.server.base())
                                 .arg(status)});
        QCOMPARE(f.prompter.last().icon, MsgIcon::None);
        QCOMPARE(w.statusLabel->text(), QStringLiteral("Ошибка обновления!"));
        QVERIFY(f.idle());
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Doom")});
        // No record file was asked for; a server error was tried three times.
        QVERIFY(f.server.requests().filter(QStringLiteral("/base/")).isEmpty());
        QCOMPARE(f.server.requests().count(QStringLiteral("//quirkvale_upd_new//Tech/spisok.txt")),
                 status == 404 ? 1 : 3);
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp/Tech/spisok.txt"))));
    }

    void refusedCertificateIsSaid()
    {
        UpdateFixture f;
        test::TestAuthority authority;
        QVERIFY(authority.isValid());
        UpdateTestServer tls(authority.serverCertificate(), authority.serverKey());
        tls.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"), "[Update]\r\nBuild=670\r\n");
        UpdateWindow &w = f.open();
        w.serverBox->addItem(tls.base());
        w.serverBox->setCurrentIndex(w.serverBox->count() - 1);
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(),
                 QStringList{QStringLiteral("Ошибка подключения к серверу!\r\nСервер: ") + tls.base() +
                             QStringLiteral(" — сертификат не прошёл проверку, соединение не защищено.")});
        QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        QVERIFY(tls.requests().isEmpty());
        QVERIFY(f.idle());
    }

    void lockedCatalogue_data()
    {
        QTest::addColumn<bool>("duringCheck");
        QTest::newRow("during the check") << true;
        QTest::newRow("during adding") << false;
    }
    void lockedCatalogue()
    {
        // Another program holds the catalogue: the run stops with a clear
        // message, adds nothing, and a later run finds the same new records.
        QFETCH(bool, duringCheck);
        UpdateFixture f;
        fullServer(f);
        UpdateWindow &w = f.open();
        sql::Database::setBusyTimeoutMs(100);
        const auto restore = qScopeGuard([] { sql::Database::setBusyTimeoutMs(3000); });
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &other), SQLITE_OK);
        const auto lock = [other] {
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        };
        if (duringCheck)
            lock();
        else
            f.prompter.onPrompt = [&](const test::PromptCall &call) {
                if (call.text == Ask11)
                    lock();
            };
        f.clickUpdate();
        f.prompter.onPrompt = nullptr;
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        const QString error = f.prompter.last().text;
        QCOMPARE(f.prompter.last().icon, MsgIcon::Critical);
        QVERIFY2(error.contains(QStringLiteral("занята другой программой")), qPrintable(error));
        QVERIFY2(error.startsWith(duringCheck ? QStringLiteral("Не удалось проверить, каких записей нет в базе.")
                                              : QStringLiteral("Не удалось добавить записи в базу данных")),
                 qPrintable(error));
        QCOMPARE(f.server.requests().filter(QStringLiteral("/base/")).isEmpty(), duringCheck);
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Doom")});
        QVERIFY(f.idle());
        QVERIFY(w.isVisible());

        f.prompter.calls.clear();
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(), (QStringList{Ask11, Added, News}));
        QCOMPARE(f.stored(QStringLiteral("Games")).size(), 5);
    }

    void databaseFailureAddsNothing()
    {
        UpdateFixture f;
        fullServer(f);
        UpdateWindow &w = f.open();
        // The last table of the run disappears between the check and the adding:
        // its insert fails after the other tables' records went in.
        f.prompter.onPrompt = [&](const test::PromptCall &call) {
            if (call.text != Ask11)
                return;
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "DROP TABLE Movie", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
        f.clickUpdate();
        QCOMPARE(f.prompter.texts().size(), 2);
        QVERIFY(f.prompter.texts().at(1).startsWith(u"Не удалось добавить записи в базу данных: "));
        QCOMPARE(f.prompter.last().icon, MsgIcon::Critical);
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Doom")});
        QCOMPARE(f.main->titleList().size(), 2);
        QVERIFY(f.idle());
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(tst_UpdateFailures)
#include "tst_updatefailures.moc"
