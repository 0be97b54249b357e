#include "QuickDownloads.h"
#include "UpdateTestServer.h"

#include "update/CurlDownloader.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qv;
using qv::test::UpdateTestServer;

class tst_Downloader : public QObject {
    Q_OBJECT

private:
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A loopback port that was free a moment ago and has no listener.
    static int unusedPort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        int port = -1;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
        return port;
    }

private slots:
    void bodyLandsInFile()
    {
        UpdateTestServer server;
        QVERIFY(server.isValid());
        QByteArray body("\xC8\xE3\xF0\xFB\r\nline two\r\n");
        server.put(QStringLiteral("/quirkvale_upd_new/Games/base/Doom"), body);
        QTemporaryDir dir;
        CurlDownloader downloader(test::quickDownloads());
        const QString path = dir.filePath(QStringLiteral("Doom"));
        const DownloadResult r =
            downloader.downloadFile(server.base() + QStringLiteral("/quirkvale_upd_new/Games/base/Doom"), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.httpStatus, 200);
        QCOMPARE(readAll(path), body);
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Doom")});
        // The doubled slash reaches the server as sent.
        QCOMPARE(server.requests(), QStringList{QStringLiteral("//quirkvale_upd_new/Games/base/Doom")});
    }

    void failureKeepsOldFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("expectedStatus");
        QTest::newRow("404") << int(UpdateTestServer::Mode::Status) << 404 << 404;
        QTest::newRow("500") << int(UpdateTestServer::Mode::Status) << 500 << 500;
        QTest::newRow("missing") << -1 << 0 << 404;
        QTest::newRow("dropped mid-body") << int(UpdateTestServer::Mode::Drop) << 200 << 200;
        QTest::newRow("stalled") << int(UpdateTestServer::Mode::Stall) << 200 << 200;
    }
    void failureKeepsOldFile()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(int, expectedStatus);
        UpdateTestServer server;
        const QString file = QStringLiteral("/x/ProgVer.ini");
        if (mode >= 0)
            server.put(file, QByteArray("<html>error page</html>").repeated(50),
                       UpdateTestServer::Mode(mode), status);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ProgVer.ini"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        CurlDownloader downloader(test::quickDownloads());
        QElapsedTimer timer;
        timer.start();
        const DownloadResult r = downloader.downloadFile(server.base() + file, path);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.httpStatus, expectedStatus);
        QVERIFY2(timer.elapsed() < 4000, "a failing download must end promptly");
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ProgVer.ini")});
    }

    void redirectFollowedAndConnectionReused()
    {
        UpdateTestServer server;
        server.put(QStringLiteral("/a.txt"), QByteArray("A"));
        server.put(QStringLiteral("/b.txt"), QByteArray("B"));
        httplib::Server redirector;
        redirector.Get("/go", [&](const httplib::Request &, httplib::Response &res) {
            res.set_redirect((server.base() + QStringLiteral("b.txt")).toStdString());
        });
        const int port = redirector.bind_to_any_port("127.0.0.1");
        std::thread t([&] { redirector.listen_after_bind(); });
        UpdateTestServer::waitUntilRunning(redirector);

        QTemporaryDir dir;
        DownloadResult first, second, r;
        {
            CurlDownloader downloader(test::quickDownloads());
            first = downloader.downloadFile(server.base() + QStringLiteral("a.txt"),
                                            dir.filePath(QStringLiteral("a")));
            second = downloader.downloadFile(server.base() + QStringLiteral("b.txt"),
                                             dir.filePath(QStringLiteral("a2")));
            r = downloader.downloadFile(QStringLiteral("http://127.0.0.1:%1/go").arg(port),
                                        dir.filePath(QStringLiteral("b")));
        }
        redirector.stop();
        t.join();
        QVERIFY(first.ok && second.ok);
        // One connection served all requests to the update server.
        const QList<int> ports = server.remotePorts();
        QCOMPARE(ports.size(), 3);
        QCOMPARE(ports.at(1), ports.at(0));
        QCOMPARE(ports.at(2), ports.at(0));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("b"))), QByteArray("B"));
    }

    void unreachableOrUnwritable()
    {
        // A port nobody listens on: a connection failure, not a hang.
        const int port = unusedPort();
        QVERIFY(port > 0);
        QTemporaryDir dir;
        CurlDownloader downloader(test::quickDownloads());
        DownloadResult r = downloader.downloadFile(QStringLiteral("http://127.0.0.1:%1/x").arg(port),
                                                   dir.filePath(QStringLiteral("x")));
        QVERIFY(!r.ok);
        QCOMPARE(r.httpStatus, 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x"))));

        UpdateTestServer server;
        server.put(QStringLiteral("/x"), QByteArray("x"));
        r = downloader.downloadFile(server.base() + QStringLiteral("x"),
                                    dir.filePath(QStringLiteral("no/such/folder/x")));
        QVERIFY(!r.ok);
    }

    void addressEncoding_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("encoded");
        // An address of an update run passes as it is.
        QTest::newRow("update address")
            << QStringLiteral("http://127.0.0.1:8080//quirkvale_upd_new/Games/base/%D0%98%D0%B3%20!%2F%3F%23")
            << QByteArray("http://127.0.0.1:8080//quirkvale_upd_new/Games/base/%D0%98%D0%B3%20!%2F%3F%23");
        QTest::newRow("unreserved") << QStringLiteral("https://site.example/a-b_c.d~e/")
                                    << QByteArray("https://site.example/a-b_c.d~e/");
        // Anything else is put into the form a server expects.
        QTest::newRow("lower-case escape") << QStringLiteral("http://127.0.0.1/%d0%98")
                                           << QByteArray("http://127.0.0.1/%D0%98");
        QTest::newRow("escaped unreserved") << QStringLiteral("http://127.0.0.1/%41%7E%2D")
                                            << QByteArray("http://127.0.0.1/A~-");
        QTest::newRow("upper-case host") << QStringLiteral("http://Site.Example/a")
                                         << QByteArray("http://site.example/a");
        QTest::newRow("blank and bare percent") << QStringLiteral("http://h/a b/%")
                                                << QByteArray("http://h/a%20b/%25");
        QTest::newRow("broken escape") << QStringLiteral("http://h/%zz/%2F")
                                       << QByteArray("http://h/%25zz/%252F");
        QTest::newRow("query kept") << QStringLiteral("http://h/a?b=c#d") << QByteArray("http://h/a?b=c#d");
        QTest::newRow("IPv6") << QStringLiteral("http://[::1]:80/a") << QByteArray("http://[::1]:80/a");
        QTest::newRow("empty port") << QStringLiteral("http://h:/a") << QByteArray("http://h/a");
        QTest::newRow("port with zeros") << QStringLiteral("http://h:0080/a") << QByteArray("http://h:80/a");
        // An address QUrl cannot read stays unreadable.
        QTest::newRow("two ports") << QStringLiteral("http://h:80:90/a") << QByteArray();
        QTest::newRow("port too big") << QStringLiteral("http://h:99999/a") << QByteArray();
        QTest::newRow("empty label") << QStringLiteral("http://a..b/x") << QByteArray();
        QTest::newRow("hyphen first") << QStringLiteral("http://-h/a") << QByteArray();
        QTest::newRow("Cyrillic") << QStringLiteral("http://h/Игра")
                                  << QByteArray("http://h/%D0%98%D0%B3%D1%80%D0%B0");
    }
    void addressEncoding()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, encoded);
        QCOMPARE(encodedUrl(url), encoded);
    }

    void nonWebSchemesRefused()
    {
        QTemporaryDir dir;
        const QString secret = dir.filePath(QStringLiteral("secret"));
        QFile f(secret);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("secret");
        f.close();
        CurlDownloader downloader(test::quickDownloads());
        const DownloadResult r = downloader.downloadFile(QStringLiteral("file://") + secret,
                                                         dir.filePath(QStringLiteral("copy")));
        QVERIFY(!r.ok);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy"))));
    }
};

QTEST_GUILESS_MAIN(tst_Downloader)
#include "tst_downloader.moc"
