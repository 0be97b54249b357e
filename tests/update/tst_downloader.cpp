#include "Gzip.h"
#include "MountedFolder.h"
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

Q_DECLARE_METATYPE(qv::DownloadFailure)

namespace {
constexpr qint64 Limit = download_limit::RecordFile;
}

class tst_Downloader : public QObject {
    Q_OBJECT

private:
    static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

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
    // Before the servers' threads start: a user namespace cannot be entered later.
    void initTestCase() { test::enterPrivateMounts(); }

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
            downloader.downloadFile(server.base() + QStringLiteral("/quirkvale_upd_new/Games/base/Doom"), path, Limit);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.httpStatus, 200);
        QCOMPARE(r.failure, DownloadFailure::None);
        QCOMPARE(readAll(path), body);
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Doom")});
        // The doubled slash reaches the server as sent, with compressed
        // answers welcome.
        QCOMPARE(server.requests(), QStringList{QStringLiteral("//quirkvale_upd_new/Games/base/Doom")});
        QVERIFY2(server.acceptEncodings().value(0).contains(QStringLiteral("gzip")),
                 qPrintable(server.acceptEncodings().value(0)));
    }

    void folderIsMadeForTheTarget()
    {
        UpdateTestServer server;
        server.put(QStringLiteral("/ProgVer.ini"), "[Update]\r\n");
        QTemporaryDir dir;
        CurlDownloader downloader(test::quickDownloads());
        const QString path = dir.filePath(QStringLiteral("tmp/ProgVer.ini"));
        const DownloadResult r = downloader.downloadFile(server.base() + QStringLiteral("ProgVer.ini"), path,
                                                         download_limit::VersionFile);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readAll(path), QByteArray("[Update]\r\n"));
    }

    void failureKeepsOldFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<DownloadFailure>("failure");
        const int statusMode = int(UpdateTestServer::Mode::Status);
        QTest::newRow("404") << statusMode << 404 << 404 << DownloadFailure::HttpStatus;
        QTest::newRow("500") << statusMode << 500 << 500 << DownloadFailure::HttpStatus;
        QTest::newRow("missing") << -1 << 0 << 404 << DownloadFailure::HttpStatus;
        QTest::newRow("dropped mid-body") << int(UpdateTestServer::Mode::Drop) << 200 << 200
                                          << DownloadFailure::ConnectionLost;
        QTest::newRow("stalled") << int(UpdateTestServer::Mode::Stall) << 200 << 200 << DownloadFailure::TimedOut;
        // Cut off at the limit: an endless body, and a gzip bomb sent unasked
        // that unpacks to a thousand times the limit.
        QTest::newRow("endless body") << int(UpdateTestServer::Mode::Endless) << 200 << 200
                                      << DownloadFailure::TooLarge;
        QTest::newRow("gzip bomb") << -2 << 200 << 200 << DownloadFailure::TooLarge;
    }
    void failureKeepsOldFile()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(int, expectedStatus);
        QFETCH(DownloadFailure, failure);
        UpdateTestServer server;
        const QString file = QStringLiteral("/x/ProgVer.ini");
        constexpr qint64 limit = download_limit::VersionFile;
        if (mode == -2)
            server.putGzipEncoded(file, test::gzipRepeated('\n', limit * 1000));
        else if (mode >= 0)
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
        const DownloadResult r = downloader.downloadFile(server.base() + file, path, limit);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.httpStatus, expectedStatus);
        QCOMPARE(r.failure, failure);
        QCOMPARE(r.url, server.base() + file);
        QVERIFY2(timer.elapsed() < 4000, "a failing download must end promptly");
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("ProgVer.ini")});
    }

    // The limit counts the bytes as they are after unpacking, whatever came
    // over the wire.
    void limitCountsDecodedBytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("at the limit") << 4096 << false;
        QTest::newRow("one byte over") << 4097 << false;
        QTest::newRow("compressed, at the limit") << 4096 << true;
        QTest::newRow("compressed, one byte over") << 4097 << true;
    }
    void limitCountsDecodedBytes()
    {
        QFETCH(int, size);
        QFETCH(bool, compressed);
        constexpr qint64 limit = 4096;
        const QByteArray body = QByteArray("Нажмите Ctrl+Alt+F в окне.\r\n").repeated(200).left(size);
        UpdateTestServer server;
        if (compressed)
            server.putCompressed(QStringLiteral("/a"), body);
        else
            server.put(QStringLiteral("/a"), body);
        QTemporaryDir dir;
        CurlDownloader downloader(test::quickDownloads());
        const DownloadResult r =
            downloader.downloadFile(server.base() + QStringLiteral("a"), dir.filePath(QStringLiteral("a")), limit);
        const bool fits = size <= limit;
        QCOMPARE(r.ok, fits);
        QCOMPARE(r.failure, fits ? DownloadFailure::None : DownloadFailure::TooLarge);
        if (!fits)
            QCOMPARE(r.sizeLimit, limit);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("a"))), fits ? body : QByteArray("<missing>"));
        QCOMPARE(filesIn(dir.path()).size(), fits ? 1 : 0);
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
                                            dir.filePath(QStringLiteral("a")), Limit);
            second = downloader.downloadFile(server.base() + QStringLiteral("b.txt"),
                                             dir.filePath(QStringLiteral("a2")), Limit);
            r = downloader.downloadFile(QStringLiteral("http://127.0.0.1:%1/go").arg(port),
                                        dir.filePath(QStringLiteral("b")), Limit);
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
                                                   dir.filePath(QStringLiteral("x")), Limit);
        QVERIFY(!r.ok);
        QCOMPARE(r.httpStatus, 0);
        QCOMPARE(r.failure, DownloadFailure::ConnectionRefused);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x"))));

        // A folder that cannot be made: a file is in the way.
        UpdateTestServer server;
        server.put(QStringLiteral("/x"), QByteArray("x"));
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        r = downloader.downloadFile(server.base() + QStringLiteral("x"),
                                    dir.filePath(QStringLiteral("file/folder/x")), Limit);
        QVERIFY(!r.ok);
        QCOMPARE(r.failure, DownloadFailure::WriteFailed);
        QVERIFY(server.requests().isEmpty());  // nothing fetched that had nowhere to go
    }

    // A full disk and a read-only folder are told apart from the network's
    // failures, for a single download and for a batch.
    void unwritableFolder_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("disk full") << false;
        QTest::newRow("read-only folder") << true;
    }
    void unwritableFolder()
    {
        QFETCH(bool, readOnly);
        UpdateTestServer server;
        const QByteArray body(256 * 1024, 'x');
        for (const char *name : {"/a", "/b", "/c"})
            server.put(QString::fromLatin1(name), body);
        // A 64 KiB file system, or the process's file size limit where no
        // file system can be mounted.
        test::MountedFolder mounted(64 * 1024, readOnly);
        QTemporaryDir plain;
        std::unique_ptr<test::FileSizeLimit> sizeLimit;
        QString folder = mounted.path();
        if (!mounted.isValid()) {
            folder = plain.path();
            if (readOnly) {
                if (geteuid() == 0)
                    QSKIP("no folder can be made read-only for root without a mount namespace");
                QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            } else {
                sizeLimit = std::make_unique<test::FileSizeLimit>(64 * 1024);
                QVERIFY(sizeLimit->isValid());
            }
        }
        const DownloadFailure expected = readOnly ? DownloadFailure::ReadOnly : DownloadFailure::DiskFull;

        CurlDownloader downloader(test::quickDownloads());
        const DownloadResult single =
            downloader.downloadFile(server.base() + QStringLiteral("a"), folder + QStringLiteral("/a"), Limit);
        QList<DownloadResult> batch;
        downloader.fetchAll({{server.base() + QStringLiteral("b"), folder + QStringLiteral("/b"), Limit},
                             {server.base() + QStringLiteral("c"), folder + QStringLiteral("/c"), Limit}},
                            6, [&](qsizetype, const DownloadResult &r) { batch.append(r); }, [] { return false; });
        sizeLimit.reset();
        QCOMPARE(batch.size(), 2);
        for (const DownloadResult &r : std::as_const(batch) + QList<DownloadResult>{single}) {
            QVERIFY(!r.ok);
            QCOMPARE(r.failure, expected);
            QVERIFY2(downloadFailureText(r).startsWith(QStringLiteral("Не удалось записать файл в папку данных: ")),
                     qPrintable(downloadFailureText(r)));
        }
        QCOMPARE(filesIn(folder), QStringList());  // no part file either
        // A full disk is not a passing failure: each file was asked for once.
        QVERIFY(server.requests().size() <= 3);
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

    // Only a folder the user chose as the server is read as file://, and
    // never through libcurl: asked for directly or reached by a web
    // server's redirect, a local file is not fetched.
    void nonWebSchemesRefused_data()
    {
        QTest::addColumn<bool>("redirected");
        QTest::newRow("asked for") << false;
        QTest::newRow("redirected to") << true;
    }
    void nonWebSchemesRefused()
    {
        QFETCH(bool, redirected);
        QTemporaryDir dir;
        const QString secret = dir.filePath(QStringLiteral("secret"));
        QFile f(secret);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Update]\r\nBuild=670\r\n");
        f.close();
        const QString local = QStringLiteral("file://") + secret;
        httplib::Server redirector;
        redirector.Get("/ProgVer.ini", [&](const httplib::Request &, httplib::Response &res) {
            res.set_redirect(local.toStdString());
        });
        redirector.set_keep_alive_timeout(1);  // stop() waits for an open connection
        const int port = redirector.bind_to_any_port("127.0.0.1");
        std::thread t([&] { redirector.listen_after_bind(); });
        UpdateTestServer::waitUntilRunning(redirector);
        const QString url = redirected ? QStringLiteral("http://127.0.0.1:%1/ProgVer.ini").arg(port) : local;

        CurlDownloader downloader(test::quickDownloads());
        const DownloadResult single = downloader.downloadFile(url, dir.filePath(QStringLiteral("copy")), Limit);
        QList<DownloadResult> batch;
        downloader.fetchAll({{url, dir.filePath(QStringLiteral("copy2")), Limit}}, 6,
                            [&](qsizetype, const DownloadResult &r) { batch.append(r); }, [] { return false; });
        redirector.stop();
        t.join();
        QVERIFY(!single.ok);
        QCOMPARE(batch.size(), 1);
        QVERIFY(!batch.at(0).ok);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy2"))));
    }
};

QTEST_GUILESS_MAIN(tst_Downloader)
#include "tst_downloader.moc"
