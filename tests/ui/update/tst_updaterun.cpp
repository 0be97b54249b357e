#include "../../update/TestCertificates.h"
#include "OffscreenWarnings.h"
#include "UpdateFixture.h"

#include "core/SiteConfig.h"
#include "core/Sqlite.h"
#include "platform/WindowHelpers.h"
#include "update/UpdateServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

#include <sqlite3.h>

using namespace qv;
using test::UpdateFixture;
using test::UpdateTestServer;

namespace {

const QString Greeting = QStringLiteral("Вас приветстует менеджер обновлений Quirkvale!");
const QString Ask11 = QStringLiteral("Новых записей 11, обновить?");
const QString Added = QStringLiteral("Записи успешно добавлены!");
const QString News = QStringLiteral("Читать что нового? (будет выполнен переход на сайт)");

QString marked(const char *title) { return encodeStoredText(QString::fromUtf8(title)); }

// The catalogue before the run and the server's lists: titles present in
// another letter case or with blanks, marked titles, a duplicate, empty lists.
void fullServer(UpdateFixture &f)
{
    QVERIFY(f.dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Excel 97"), QStringLiteral("x")));
    QVERIFY(f.dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Блокнот"), QStringLiteral("x")));
    QVERIFY(f.dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Doom"), QStringLiteral("x")));
    QVERIFY(f.dir.catalogue.insertRecord(QStringLiteral("OS"), QStringLiteral("Windows 7"), QStringLiteral("x")));
    f.list(QStringLiteral("Games"), {QStringLiteral("DOOM"), QStringLiteral("  Quake III  "),
                                     marked("Герои меча и магии"), QStringLiteral("Duke Nukem"),
                                     QStringLiteral("Duke Nukem")});
    f.list(QStringLiteral("MobilePhones"), {QStringLiteral("Nokia 3310")});
    f.list(QStringLiteral("OS"), {QStringLiteral("windows 7"), QString(), QStringLiteral("Ubuntu")});
    f.list(QStringLiteral("Programs"), {QStringLiteral("excel 97 "), QStringLiteral("БЛОКНОТ"),
                                        QStringLiteral("Калькулятор"), marked("Word 97"),
                                        QStringLiteral("Архиватор")});
    f.list(QStringLiteral("WebSites"), {QStringLiteral("Google")});
    f.list(QStringLiteral("Movie"), {QStringLiteral("Матрица")});
    f.emptyLists({QStringLiteral("Games"), QStringLiteral("MobilePhones"), QStringLiteral("OS"),
                  QStringLiteral("Programs"), QStringLiteral("WebSites"), QStringLiteral("Movie")});
}

}  // namespace

class tst_UpdateRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }
    void windowAsLoaded()
    {
        UpdateFixture f;
        UpdateWindow &w = f.open();
        QCOMPARE(w.objectName(), QStringLiteral("frmUpdate"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Обновление базы - Программы"));
        QCOMPARE(w.size(), QSize(tw(4920), tw(1920)));
        QCOMPARE(w.statusLabel->text(), Greeting);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Сервер:"));
        QCOMPARE(w.allCategoriesCheck->text(), QStringLiteral("Обновить все категории"));
        QVERIFY(w.allCategoriesCheck->isChecked());
        QCOMPARE(w.findChild<AnimatedButton *>(QStringLiteral("cmdUpdBase"))->caption(), QStringLiteral("Обновить базу"));
        QCOMPARE(w.findChild<AnimatedButton *>(QStringLiteral("cmdUpdProgram"))->caption(), QStringLiteral("Обновить программу"));
        QCOMPARE(w.versionCheckButton->geometry(), QRect(tw(1920), tw(1440), tw(1815), tw(375)));
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().width() == 48);

        // Opened afresh, the box shows the project site; the local server is last.
        UpdateWindow fresh(f.services, f.main.get());
        QCOMPARE(fresh.serverBox->currentIndex(), 1);
        QCOMPARE(fresh.serverBox->currentText(), site::projectSite() + QLatin1Char('/'));
        QStringList items;
        for (int i = 0; i < fresh.serverBox->count(); ++i)
            items.append(fresh.serverBox->itemText(i));
        QCOMPARE(items, update::serverList());
        QVERIFY(!fresh.serverBox->isEditable());
    }

    void fullRunOverAllTables()
    {
        UpdateFixture f;
        fullServer(f);
        UpdateWindow &w = f.open();
        QStringList windowsOpenDuringAsk;
        f.prompter.onPrompt = [&](const test::PromptCall &call) {
            if (call.text == Ask11) {
                // The temporary folder holds what the new-title test wrote.
                windowsOpenDuringAsk.append(QString::fromLatin1(f.dir.read(QStringLiteral("tmp/Games/new.txt")).toHex()));
                w.close();  // refused while a run is active
                QVERIFY(w.isVisible());
            }
        };
        f.clickUpdate();

        QCOMPARE(f.prompter.texts(), (QStringList{Ask11, Added, News}));
        QCOMPARE(f.prompter.calls.at(0).icon, MsgIcon::Question);
        QCOMPARE(f.prompter.calls.at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(f.prompter.calls.at(1).icon, MsgIcon::None);
        QCOMPARE(f.prompter.calls.at(1).title, QStringLiteral("Quirkvale"));
        QCOMPARE(f.prompter.calls.at(2).icon, MsgIcon::Question);
        QCOMPARE(f.shell.opened, QStringList{update::newsPageUrl()});
        QCOMPARE(f.shell.showCommands, QList<int>{2});
        QCOMPARE(windowsOpenDuringAsk,
                 QStringList{QString::fromLatin1(toAnsi(QStringLiteral("  Quake III  \r\n") +
                     marked("Герои меча и магии") + QStringLiteral("\r\nDuke Nukem\r\nDuke Nukem\r\n")).toHex())});

        // The version file, the nine lists together, then the record files.
        const QStringList req = f.server.requests();
        QCOMPARE(req.size(), 1 + 9 + 11);
        QCOMPARE(req.at(0), QStringLiteral("//quirkvale_upd_new/ProgVer.ini"));
        QStringList lists;
        for (const QString &table : app().categoryTables)
            lists.append(QStringLiteral("//quirkvale_upd_new//%1/spisok.txt").arg(table));
        QStringList listRequests = req.mid(1, 9);
        listRequests.sort();
        lists.sort();
        QCOMPARE(listRequests, lists);
        QVERIFY(req.mid(10).contains(QStringLiteral("//quirkvale_upd_new/Games/base/Quake%20III")));
        QCOMPARE(req.mid(10).count(QStringLiteral("//quirkvale_upd_new/Games/base/Duke%20Nukem")), 2);

        // Each step's status as it began, six connections for both batches.
        QCOMPARE(f.downloader.statuses,
                 (QStringList{QStringLiteral("Сверяем версию программы и обновлений"),
                              QStringLiteral("Загружаем список..."), QStringLiteral("Начинаю обновление...")}));
        QCOMPARE(f.downloader.connections, (QList<int>{6, 6, 6}));
        // The count runs from 1 to 11 as files come in, each with a decoded title.
        const QStringList progress = f.downloader.progress.mid(1 + 9);
        QCOMPARE(progress.size(), 11);
        QStringList titles;
        for (int k = 1; k <= 11; ++k) {
            const QString suffix = QStringLiteral(" (%1 из 11)").arg(k);
            const QString status = progress.at(k - 1);
            QVERIFY2(status.startsWith(QStringLiteral("Загружаю ")) && status.endsWith(suffix), qPrintable(status));
            titles.append(status.mid(9, status.size() - 9 - suffix.size()));
        }
        titles.sort();
        QStringList expected{QStringLiteral("Quake III"), QStringLiteral("Герои меча и магии"), QStringLiteral("Duke Nukem"),
                             QStringLiteral("Duke Nukem"), QStringLiteral("Nokia 3310"), QStringLiteral("Ubuntu"),
                             QStringLiteral("Калькулятор"), QStringLiteral("Word 97"), QStringLiteral("Архиватор"),
                             QStringLiteral("Google"), QStringLiteral("Матрица")};
        expected.sort();
        QCOMPARE(titles, expected);

        // The records, with their texts exactly as served.
        QCOMPARE(f.stored(QStringLiteral("Games")),
                 (QStringList{QStringLiteral("Doom"), QStringLiteral("Quake III"), QStringLiteral("Герои меча и магии"),
                              QStringLiteral("Duke Nukem"), QStringLiteral("Duke Nukem")}));
        QCOMPARE(f.storedText(QStringLiteral("Games"), QStringLiteral("Quake III")), UpdateFixture::textFor(QStringLiteral("Quake III")));
        QCOMPARE(f.stored(QStringLiteral("OS")), (QStringList{QStringLiteral("Windows 7"), QStringLiteral("Ubuntu")}));
        QCOMPARE(f.stored(QStringLiteral("Programs")),
                 (QStringList{QStringLiteral("Excel 97"), QStringLiteral("Блокнот"), QStringLiteral("Калькулятор"),
                              QStringLiteral("Word 97"), QStringLiteral("Архиватор")}));
        QCOMPARE(f.stored(QStringLiteral("MobilePhones")), QStringList{QStringLiteral("Nokia 3310")});
        QCOMPARE(f.stored(QStringLiteral("WebSites")), QStringList{QStringLiteral("Google")});
        QCOMPARE(f.stored(QStringLiteral("Movie")), QStringList{QStringLiteral("Матрица")});
        QVERIFY(f.stored(QStringLiteral("Tech")).isEmpty());

        // Only the shown category's list grew, each title in its sorted place.
        const QStringList shown = f.main->titleList();
        QCOMPARE(shown.size(), 5);
        QCOMPARE(f.main->countLabel->text(), QStringLiteral("Записей: 5"));
        f.main->loadCategory();
        QCOMPARE(f.main->titleList(), shown);

        // The window closed and took the temporary folder with it.
        QVERIFY(!w.isVisible());
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp"))));
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("ProgVer.ini"))));
    }

    void singleTableRun()
    {
        UpdateFixture f;
        fullServer(f);
        UpdateWindow &w = f.open();
        w.allCategoriesCheck->setChecked(false);
        f.prompter.answers = {MsgResult::Yes, MsgResult::Ok, MsgResult::No};
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(), (QStringList{QStringLiteral("Новых записей 3, обновить?"), Added, News}));
        QVERIFY(f.shell.opened.isEmpty());
        QCOMPARE(f.server.requests().mid(0, 2),
                 (QStringList{QStringLiteral("//quirkvale_upd_new/ProgVer.ini"),
                              QStringLiteral("//quirkvale_upd_new//Programs/spisok.txt")}));
        QVERIFY(f.downloader.progress.last().endsWith(QStringLiteral(" (3 из 3)")));
        QCOMPARE(f.stored(QStringLiteral("Programs")).size(), 5);
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Doom")});
        QCOMPARE(f.main->countLabel->text(), QStringLiteral("Записей: 5"));
    }

    void declinedThenAgain()
    {
        UpdateFixture f;
        fullServer(f);
        UpdateWindow &w = f.open();
        f.prompter.answers = {MsgResult::No};
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(), QStringList{Ask11});
        QVERIFY(f.idle());
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp"))));
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Doom")});
        QVERIFY(w.isVisible());

        // A second run in the same opening counts afresh.
        f.prompter.answers = {MsgResult::No};
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(), (QStringList{Ask11, Ask11}));
    }

    void serverBuild_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("status");
        const QString newer = QStringLiteral("Доступна новая версия 6.1.680, и Ваша текущая версия программы ниже указанной на сайте.\r\n"
                                             "Возможны проблемы с обновлением. Продолжить?");
        const QString nothing = QStringLiteral("У вас самая свежая база данных!");
        QTest::newRow("same build") << QStringLiteral("670") << true << QStringList{nothing} << QStringLiteral("Обновлений нет.");
        QTest::newRow("older build") << QStringLiteral("600") << true << QStringList{nothing} << QStringLiteral("Обновлений нет.");
        QTest::newRow("newer, go on") << QStringLiteral("680") << true << QStringList{newer, nothing} << QStringLiteral("Обновлений нет.");
        QTest::newRow("newer, declined") << QStringLiteral("680") << false << QStringList{newer} << QStringLiteral("Обновление отменено");
    }
    void serverBuild()
    {
        QFETCH(QString, build);
        QFETCH(bool, answer);
        QFETCH(QStringList, texts);
        QFETCH(QString, status);
        UpdateFixture f;
        f.version(build, QStringLiteral("6"), build == QLatin1String("680") ? QStringLiteral("1") : QStringLiteral("0"));
        f.emptyLists({});
        UpdateWindow &w = f.open();
        f.prompter.answers = {answer ? MsgResult::Yes : MsgResult::No};
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(), texts);
        QCOMPARE(w.statusLabel->text(), status);
        QVERIFY(f.idle());
        // Declined before the lists: nothing but the version file was asked for.
        QCOMPARE(f.server.requests().size(), answer ? 10 : 1);
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("ProgVer.ini"))));
        if (answer) {
            // Nothing new: the folder stays until the window closes.
            QVERIFY(QFileInfo::exists(f.dir.file(QStringLiteral("tmp/Games/new.txt"))));
            w.close();
            QVERIFY(!w.isVisible());
            QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp"))));
        }
    }

    void versionFileUnusable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("tries");  // passing failures are tried three times
        QTest::newRow("404") << int(UpdateTestServer::Mode::Status) << 404 << QByteArray("[Update]\r\nBuild=670\r\n") << 1;
        QTest::newRow("500") << int(UpdateTestServer::Mode::Status) << 500 << QByteArray("[Update]\r\nBuild=670\r\n") << 3;
        QTest::newRow("no whole-number build") << int(UpdateTestServer::Mode::Normal) << 200 << QByteArray("<html>Moved</html>") << 1;
        QTest::newRow("stalls") << int(UpdateTestServer::Mode::Stall) << 200 << QByteArray("[Update]\r\nBuild=670\r\n") << 3;
        QTest::newRow("drops") << int(UpdateTestServer::Mode::Drop) << 200 << QByteArray("[Update]\r\nBuild=670\r\n") << 3;
    }
    void versionFileUnusable()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, tries);
        UpdateFixture f;
        f.server.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"), body, UpdateTestServer::Mode(mode), status);
        f.emptyLists({});
        UpdateWindow &w = f.open();
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Ошибка подключения к серверу!")});
        QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        QCOMPARE(w.statusLabel->text(), QStringLiteral("Сверяем версию программы и обновлений"));
        QVERIFY(f.idle());
        QCOMPARE(f.server.requests().size(), tries);
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("ProgVer.ini"))));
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
        QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Произошла ошибка!")});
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

    void recordFilesFailing()
    {
        UpdateFixture f;
        fullServer(f);
        const QString errorPage = QStringLiteral("<html>Ошибка</html>");
        f.record(QStringLiteral("Games"), QStringLiteral("Quake III"), errorPage, UpdateTestServer::Mode::Status, 404);
        f.record(QStringLiteral("Programs"), QStringLiteral("Калькулятор"), errorPage, UpdateTestServer::Mode::Status, 500);
        f.record(QStringLiteral("OS"), QStringLiteral("Ubuntu"), errorPage.repeated(40), UpdateTestServer::Mode::Drop);
        f.record(QStringLiteral("Movie"), QStringLiteral("Матрица"), errorPage.repeated(40), UpdateTestServer::Mode::Stall);
        UpdateWindow &w = f.open();
        f.clickUpdate();

        const QString report = QStringLiteral("Добавлено записей: 7. Не добавлено записей: 4.\r\n"
                                              "Файлы не получены с сервера (4): «Quake III», «Ubuntu», "
                                              "«Калькулятор», «Матрица».");
        QCOMPARE(f.prompter.texts(), (QStringList{Ask11, report}));
        QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        QVERIFY(f.shell.opened.isEmpty());
        QCOMPARE(f.stored(QStringLiteral("Games")),
                 (QStringList{QStringLiteral("Doom"), QStringLiteral("Герои меча и магии"),
                              QStringLiteral("Duke Nukem"), QStringLiteral("Duke Nukem")}));
        QCOMPARE(f.stored(QStringLiteral("OS")), QStringList{QStringLiteral("Windows 7")});
        QVERIFY(f.stored(QStringLiteral("Movie")).isEmpty());
        QCOMPARE(f.stored(QStringLiteral("Programs")),
                 (QStringList{QStringLiteral("Excel 97"), QStringLiteral("Блокнот"),
                              QStringLiteral("Word 97"), QStringLiteral("Архиватор")}));
        QCOMPARE(f.main->countLabel->text(), QStringLiteral("Записей: 4"));
        QCOMPARE(f.main->titleList().size(), 4);
        // The window is usable again for another try.
        QVERIFY(w.isVisible());
        QVERIFY(f.idle());
    }

    void stopDuringDownload_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("stop confirmed") << true;
        QTest::newRow("stop declined") << false;
    }
    void stopDuringDownload()
    {
        QFETCH(bool, confirm);
        UpdateFixture f;
        fullServer(f);
        // Every record file but the first two is held back: the stop finds
        // them coming in or not yet asked for.
        const QStringList held{QStringLiteral("Games/base/Duke Nukem"), QStringLiteral("MobilePhones/base/Nokia 3310"),
                               QStringLiteral("OS/base/Ubuntu"), QStringLiteral("Programs/base/Калькулятор"),
                               QStringLiteral("Programs/base/") + marked("Word 97"), QStringLiteral("Programs/base/Архиватор"),
                               QStringLiteral("WebSites/base/Google"), QStringLiteral("Movie/base/Матрица")};
        for (const QString &path : held)
            f.server.hold(QStringLiteral("/quirkvale_upd_new/") + path);
        UpdateWindow &w = f.open();
        int records = 0;
        f.downloader.afterFinished = [&](const QString &url, const DownloadResult &) {
            if (url.contains(QLatin1String("/base/")) && ++records == 2) {
                // Clicked when the second file is in, while others come in.
                QVERIFY(!w.versionCheckButton->isEnabled());
                QCOMPARE(w.updateButton->caption(), QStringLiteral("Остановить"));
                QMetaObject::invokeMethod(w.updateButton, &AnimatedButton::clicked, Qt::QueuedConnection);
            }
        };
        const QString stopQuestion = QStringLiteral("Вы действительно хотите остановить обновление базы?");
        bool closedDuringDownload = true;
        f.prompter.onPrompt = [&](const test::PromptCall &call) {
            if (call.text == stopQuestion) {
                w.close();
                closedDuringDownload = !w.isVisible();
                if (!confirm)
                    f.server.releaseAll();  // the run goes on and gets them all
            }
        };
        f.prompter.answers = {MsgResult::Yes, confirm ? MsgResult::Yes : MsgResult::No};
        f.clickUpdate();
        f.server.releaseAll();
        QVERIFY(!closedDuringDownload);
        // However the loops ended, the status line is painted again.
        QVERIFY(w.statusLabel->updatesEnabled());
        QCOMPARE(f.prompter.calls.at(1).text, stopQuestion);
        QCOMPARE(f.prompter.calls.at(1).icon, MsgIcon::Information);
        QCOMPARE(f.prompter.calls.at(1).buttons, MsgButtons::YesNo);
        if (confirm) {
            QCOMPARE(records, 2);
            QCOMPARE(f.prompter.calls.at(2).text,
                     QStringLiteral("Добавлено записей: 2. Не добавлено записей: 9.\r\n"
                                    "Загрузка остановлена до их получения (9): «Duke Nukem», "
                                    "«Duke Nukem», «Nokia 3310», «Ubuntu», «Калькулятор», «Word 97», "
                                    "«Архиватор», «Google», «Матрица»."));
            QCOMPARE(f.stored(QStringLiteral("Games")),
                     (QStringList{QStringLiteral("Doom"), QStringLiteral("Quake III"), QStringLiteral("Герои меча и магии")}));
            QCOMPARE(f.stored(QStringLiteral("Programs")).size(), 2);
            // The transfers cut short left no file and no part file behind.
            QStringList files;
            const QDir tmp(f.dir.file(QStringLiteral("tmp")));
            QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(tmp.relativeFilePath(it.next()));
            files = files.filter(QStringLiteral("/base/"));
            files.sort();
            QCOMPARE(files, (QStringList{QStringLiteral("Games/base/") + marked("Герои меча и магии"),
                                         QStringLiteral("Games/base/Quake III")}));
            QVERIFY(w.isVisible());
            QVERIFY(f.idle());
        } else {
            QCOMPARE(records, 11);
            QCOMPARE(f.prompter.texts().mid(2), (QStringList{Added, News}));
            QCOMPARE(f.stored(QStringLiteral("Programs")).size(), 5);
            QVERIFY(!w.isVisible());
        }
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
                 QStringList{QStringLiteral("Ошибка подключения к серверу!\r\nСертификат сервера не прошёл "
                                            "проверку: соединение не защищено, обновление не загружено.")});
        QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        QVERIFY(tls.requests().isEmpty());
        QVERIFY(f.idle());
    }

    void addingIsNotDisturbed()
    {
        UpdateFixture f;
        fullServer(f);
        UpdateWindow &w = f.open();
        // Fires at every yield; while records are added it tries a new run,
        // a stop and a close, none of which may touch the temporary folder.
        QTimer poke;
        int pokes = 0;
        bool tmpKept = true;
        bool stillOpen = true;
        bool reported = false;
        f.prompter.onPrompt = [&](const test::PromptCall &call) { reported = reported || call.text == Added; };
        QObject::connect(&poke, &QTimer::timeout, [&] {
            if (reported || !w.statusLabel->text().startsWith(u"Добавляем"))
                return;
            ++pokes;
            emit w.updateButton->clicked();
            emit w.versionCheckButton->clicked();
            w.close();
            stillOpen = stillOpen && w.isVisible();
            tmpKept = tmpKept && QFileInfo::exists(f.dir.file(QStringLiteral("tmp/Games/base/Quake III")));
        });
        poke.start(0);
        f.clickUpdate();
        poke.stop();
        QVERIFY(pokes > 5);
        QVERIFY(stillOpen);
        QVERIFY(tmpKept);
        QCOMPARE(f.prompter.texts(), (QStringList{Ask11, Added, News}));
        QCOMPARE(f.stored(QStringLiteral("Games")).size(), 5);
    }

    void pathEscapingTitleLines()
    {
        UpdateFixture f;
        const QStringList evil{QStringLiteral("../../Quirkvale.dat"), QStringLiteral(".."),
                               QStringLiteral("..\\Options.ini"), QStringLiteral("a/b"),
                               QStringLiteral("Safe")};
        f.list(QStringLiteral("Games"), evil, false);
        f.record(QStringLiteral("Games"), QStringLiteral("Safe"), QStringLiteral("ok"));
        // Were a path passed on unchecked, these would be fetched and written.
        f.server.put(QStringLiteral("/quirkvale_upd_new/Quirkvale.dat"), "overwritten");
        f.server.put(QStringLiteral("/quirkvale_upd_new/Games/base/a/b"), "nested");
        f.emptyLists({QStringLiteral("Games")});
        const QByteArray dbBefore = f.dir.read(QStringLiteral("Quirkvale.dat"));
        UpdateWindow &w = f.open();
        w.allCategoriesCheck->setChecked(true);
        f.clickUpdate();
        QCOMPARE(f.prompter.texts().at(0), QStringLiteral("Новых записей 5, обновить?"));
        QCOMPARE(f.prompter.texts().at(1),
                 QStringLiteral("Добавлено записей: 1. Не добавлено записей: 4.\r\n"
                                "Название не может быть именем файла (4): «../../Quirkvale.dat», "
                                "«..», «..\\Options.ini», «a/b»."));
        QCOMPARE(f.stored(QStringLiteral("Games")), QStringList{QStringLiteral("Safe")});
        // Only the safe title's file was asked for.
        const QStringList records = f.server.requests().filter(QStringLiteral("/base/"));
        QCOMPARE(records, QStringList{QStringLiteral("//quirkvale_upd_new/Games/base/Safe")});
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("tmp/Games/base/a"))));
        QVERIFY(!QFileInfo::exists(f.dir.file(QStringLiteral("Options.ini"))) ||
                !f.dir.read(QStringLiteral("Options.ini")).contains("overwritten"));
        QVERIFY(f.dir.read(QStringLiteral("Quirkvale.dat")) != QByteArray("overwritten"));
        QVERIFY(!dbBefore.isEmpty());
    }

    void titleTooLongIsSkipped()
    {
        UpdateFixture f;
        const QString fifty = QString(50, QChar(u'ж'));
        const QString fiftyOne = QString(51, QChar(u'ж'));
        f.list(QStringLiteral("Programs"), {fifty, fiftyOne});
        f.emptyLists({QStringLiteral("Programs")});
        UpdateWindow &w = f.open();
        f.clickUpdate();
        QCOMPARE(f.prompter.texts().at(1),
                 QStringLiteral("Добавлено записей: 1. Не добавлено записей: 1.\r\n"
                                "Название длиннее 50 символов (1): «") + fiftyOne + QStringLiteral("»."));
        QCOMPARE(f.stored(QStringLiteral("Programs")), QStringList{fifty});
        QCOMPARE(f.main->titleList(), QStringList{fifty});
        QVERIFY(f.idle());
        QVERIFY(w.isVisible());
    }

    void reportNamesTenAtMost()
    {
        UpdateFixture f;
        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines.append(QStringLiteral("Egg %1").arg(i));
        f.list(QStringLiteral("Programs"), lines, false);
        f.emptyLists({QStringLiteral("Programs")});
        f.open();
        f.clickUpdate();
        QCOMPARE(f.prompter.texts().at(1),
                 QStringLiteral("Добавлено записей: 0. Не добавлено записей: 12.\r\n"
                                "Файлы не получены с сервера (12): «Egg 1», «Egg 2», «Egg 3», «Egg 4», "
                                "«Egg 5», «Egg 6», «Egg 7», «Egg 8», «Egg 9», «Egg 10» и ещё 2."));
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

QTEST_MAIN(tst_UpdateRun)
#include "tst_updaterun.moc"
