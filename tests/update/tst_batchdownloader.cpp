#include "Http2TestServer.h"
#include "QuickDownloads.h"
#include "TestCertificates.h"
#include "UpdateTestServer.h"

#include "update/CurlDownloader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qv;
using qv::test::Http2TestServer;
using qv::test::UpdateTestServer;

Q_DECLARE_METATYPE(qv::DownloadFailure)

namespace {

constexpr qint64 Limit = download_limit::RecordFile;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString path(int i) { return QStringLiteral("/quirkvale_upd_new/Games/base/Egg %1").arg(i); }
// The request target the server sees for path(i).
QString target(int i) { return QLatin1Char('/') + path(i).replace(QLatin1Char(' '), QStringLiteral("%20")); }
QByteArray body(int i) { return QByteArray("text of egg ").append(QByteArray::number(i)).repeated(3); }

// Takes connections on 127.0.0.1, reads the request and answers it with a
// reset (RST), as a server or a box on the way that falls over would.
class ResettingServer {
public:
    ResettingServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
            ::listen(m_listener, 16) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &length) == 0)
            m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd waiting{m_listener, POLLIN, 0};
                if (::poll(&waiting, 1, 20) <= 0)
                    continue;
                const int connection = ::accept(m_listener, nullptr, nullptr);
                if (connection < 0)
                    continue;
                ++m_connections;
                char request[4096];
                ::recv(connection, request, sizeof request, 0);
                const linger abortive{1, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
                ::close(connection);
            }
        });
    }
    ~ResettingServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    int m_listener = -1;
    int m_port = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// What fetchAll reported, job by job.
struct Reports {
    QList<qsizetype> order;
    QMap<qsizetype, DownloadResult> results;
    BatchDownloader::Finished callback()
    {
        return [this](qsizetype job, const DownloadResult &r) {
            order.append(job);
            results.insert(job, r);
        };
    }
};

}  // namespace

class tst_BatchDownloader : public QObject {
    Q_OBJECT

private slots:
    void manyFilesOverSeveralConnections_data()
    {
        QTest::addColumn<int>("connections");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("six") << 6;
    }
    void manyFilesOverSeveralConnections()
    {
        QFETCH(int, connections);
        UpdateTestServer server;
        server.delayAll(20);  // long enough for transfers to overlap
        constexpr int Files = 36;
        QList<DownloadJob> jobs;
        QTemporaryDir dir;
        for (int i = 0; i < Files; ++i) {
            server.put(path(i), body(i));
            jobs.append({server.base() + path(i), dir.filePath(QString::number(i)), Limit});
        }
        CurlDownloader downloader(test::quickDownloads());
        Reports reports;
        downloader.fetchAll(jobs, connections, reports.callback(), [] { return false; });

        QCOMPARE(reports.order.size(), Files);
        QCOMPARE(QSet<qsizetype>(reports.order.begin(), reports.order.end()).size(), Files);
        for (int i = 0; i < Files; ++i) {
            QVERIFY2(reports.results.value(i).ok, qPrintable(reports.results.value(i).error));
            QCOMPARE(readAll(dir.filePath(QString::number(i))), body(i));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), Files);  // no part file left

        // Connections are kept and reused: never more than allowed, never one per file.
        const QList<int> ports = server.remotePorts();
        const int used = int(QSet<int>(ports.begin(), ports.end()).size());
        QVERIFY2(used <= connections, qPrintable(QString::number(used)));
        if (connections == 1) {
            QCOMPARE(server.mostInFlight(), 1);
            // One at a time goes in list order.
            QCOMPARE(reports.order.first(), 0);
            QCOMPARE(reports.order.last(), Files - 1);
            QCOMPARE(server.requests().at(5), target(5));
        } else {
            QVERIFY2(server.mostInFlight() > 1, "the server never saw two requests at once");
            QVERIFY(server.mostInFlight() <= connections);
        }

        // A second batch reuses the connections the first one left open.
        server.clearRequests();
        downloader.fetchAll(jobs.mid(0, connections), connections, Reports().callback(), [] { return false; });
        const QList<int> again = server.remotePorts();
        for (const int port : again)
            QVERIFY(ports.contains(port));
    }

    void passingFailuresAreRetried_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("arrives");
        QTest::addColumn<int>("requests");
        QTest::addColumn<qint64>("maxBytes");
        const int status = int(UpdateTestServer::Mode::Status);
        const int drop = int(UpdateTestServer::Mode::Drop);
        QTest::newRow("503 once") << 1 << status << 503 << true << 2 << Limit;
        QTest::newRow("429 twice") << 2 << status << 429 << true << 3 << Limit;
        QTest::newRow("closed mid-body twice") << 2 << drop << 200 << true << 3 << Limit;
        QTest::newRow("500 three times") << 3 << status << 500 << false << 3 << Limit;
        QTest::newRow("404, never retried") << 1 << status << 404 << false << 1 << Limit;
        QTest::newRow("403, never retried") << 1 << status << 403 << false << 1 << Limit;
        QTest::newRow("too large, never retried") << 0 << status << 200 << false << 1 << qint64(10);
    }
    void passingFailuresAreRetried()
    {
        QFETCH(int, failures);
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(bool, arrives);
        QFETCH(int, requests);
        QFETCH(qint64, maxBytes);
        UpdateTestServer server;
        QTemporaryDir dir;
        // The flaky file among good ones, which arrive whatever it does.
        QList<DownloadJob> jobs;
        for (int i = 0; i < 4; ++i) {
            if (i == 2)
                server.putFlaky(path(i), body(i), failures, UpdateTestServer::Mode(mode), status);
            else
                server.put(path(i), body(i));
            jobs.append({server.base() + path(i), dir.filePath(QString::number(i)), i == 2 ? maxBytes : Limit});
        }
        CurlDownloader downloader(test::quickDownloads());
        Reports reports;
        downloader.fetchAll(jobs, 6, reports.callback(), [] { return false; });

        QCOMPARE(reports.order.size(), 4);
        const DownloadResult flaky = reports.results.value(2);
        QCOMPARE(flaky.ok, arrives);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("2"))), arrives ? body(2) : QByteArray("<missing>"));
        if (!arrives) {
            QCOMPARE(flaky.httpStatus, status);
            QCOMPARE(flaky.failure, maxBytes < Limit ? DownloadFailure::TooLarge : DownloadFailure::HttpStatus);
        }
        QCOMPARE(server.requests().count(target(2)), requests);
        for (int i : {0, 1, 3})
            QVERIFY(reports.results.value(i).ok);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), arrives ? 4 : 3);
    }

    void brokenConnectionsAreRetriedThenFail_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("refused") << false;
        QTest::newRow("reset") << true;
    }
    void brokenConnectionsAreRetriedThenFail()
    {
        QFETCH(bool, reset);
        // A server that is down for good (every try refused), or one that
        // resets every connection it takes.
        std::unique_ptr<ResettingServer> resetting;
        QString url;
        if (reset) {
            resetting = std::make_unique<ResettingServer>();
            url = QStringLiteral("http://127.0.0.1:%1/x").arg(resetting->port());
        } else {
            auto gone = std::make_unique<UpdateTestServer>();
            url = gone->base() + QStringLiteral("x");
        }
        QTemporaryDir dir;
        CurlDownloader::Options options = test::quickDownloads();
        options.retryDelayMs = 150;
        CurlDownloader downloader(options);
        Reports reports;
        QElapsedTimer clock;
        clock.start();
        downloader.fetchAll({{url, dir.filePath(QStringLiteral("x")), Limit}}, 6, reports.callback(),
                            [] { return false; });
        QCOMPARE(reports.order.size(), 1);
        const DownloadResult r = reports.results.value(0);
        QVERIFY(!r.ok);
        QCOMPARE(r.httpStatus, 0);
        QCOMPARE(r.failure, reset ? DownloadFailure::ConnectionLost : DownloadFailure::ConnectionRefused);
        // Two more tries, 150 and 300 ms after the failures before them.
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
        if (reset) {
            QVERIFY2(r.error.contains(QStringLiteral("reset")), qPrintable(r.error));
            QCOMPARE(resetting->connections(), 3);
        }
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void stopEndsTransfersInFlight()
    {
        UpdateTestServer server;
        QTemporaryDir dir;
        QList<DownloadJob> jobs;
        for (int i = 0; i < 12; ++i) {
            server.put(path(i), body(i).repeated(1000));
            // All but the first two answer far later than anyone waits.
            if (i >= 2)
                server.delay(path(i), 5000);
            jobs.append({server.base() + path(i), dir.filePath(QString::number(i)), Limit});
        }
        CurlDownloader::Options options = test::quickDownloads();
        options.stallMs = 20000;
        CurlDownloader downloader(options);
        Reports reports;
        bool stop = false;
        QElapsedTimer sinceStop;
        downloader.fetchAll(
            jobs, 6,
            [&](qsizetype job, const DownloadResult &r) {
                reports.callback()(job, r);
                if (reports.order.size() == 2) {
                    // Asked a moment later, from the event loop, as a window would.
                    QTimer::singleShot(50, [&] {
                        stop = true;
                        sinceStop.start();
                    });
                }
            },
            [&] { return stop; });
        QVERIFY(stop);
        // Long before any delayed answer would have come.
        QVERIFY2(sinceStop.elapsed() < 2000, qPrintable(QString::number(sinceStop.elapsed())));
        QCOMPARE(reports.order.size(), 2);
        QVERIFY(reports.results.value(0).ok && reports.results.value(1).ok);
        // The transfers in flight left nothing behind, no part file either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    }

    void certificates_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("authority given") << true;
        QTest::newRow("authority not given") << false;
    }
    void certificates()
    {
        QFETCH(bool, trusted);
        test::TestAuthority authority;
        QVERIFY(authority.isValid());
        UpdateTestServer server(authority.serverCertificate(), authority.serverKey());
        QVERIFY(server.isValid());
        QVERIFY(server.base().startsWith(QLatin1String("https://127.0.0.1:")));
        server.put(QStringLiteral("/a"), "secret A");
        server.put(QStringLiteral("/b"), "secret B");
        QTemporaryDir dir;
        CurlDownloader::Options options = test::quickDownloads();
        if (trusted) {
            options.caFile = dir.filePath(QStringLiteral("ca.pem"));
            QVERIFY(authority.writeAuthorityPem(options.caFile));
        }
        CurlDownloader downloader(options);
        const DownloadResult single =
            downloader.downloadFile(server.base() + QStringLiteral("a"), dir.filePath(QStringLiteral("a")), Limit);
        Reports reports;
        downloader.fetchAll({{server.base() + QStringLiteral("b"), dir.filePath(QStringLiteral("b")), Limit}}, 6,
                            reports.callback(), [] { return false; });
        const DownloadResult batch = reports.results.value(0);
        for (const DownloadResult &r : {single, batch}) {
            QCOMPARE(r.ok, trusted);
            QCOMPARE(r.failure, trusted ? DownloadFailure::None : DownloadFailure::CertificateRejected);
        }
        QCOMPARE(readAll(dir.filePath(QStringLiteral("b"))), trusted ? QByteArray("secret B") : QByteArray("<missing>"));
        // A refused certificate is refused before anything is asked, and not again.
        QCOMPARE(server.requests().size(), trusted ? 2 : 0);
    }

    void proxyVariablesHonoured_data()
    {
        QTest::addColumn<bool>("bypass");
        QTest::newRow("through the proxy") << false;
        QTest::newRow("host in no_proxy") << true;
    }
    void proxyVariablesHonoured()
    {
        QFETCH(bool, bypass);
        UpdateTestServer proxy;
        UpdateTestServer server;
        server.put(QStringLiteral("/x"), "direct");
        // A proxy is asked for the whole address and answers for the far host.
        proxy.put(QStringLiteral("http://updates.example/x"), "via proxy");
        const QByteArray oldProxy = qgetenv("http_proxy");
        const QByteArray oldNoProxy = qgetenv("no_proxy");
        qputenv("http_proxy", proxy.base().toUtf8());
        qputenv("no_proxy", bypass ? "127.0.0.1" : "");
        const auto restore = qScopeGuard([&] {
            qputenv("http_proxy", oldProxy);
            qputenv("no_proxy", oldNoProxy);
        });
        const QString url = bypass ? server.base() + QStringLiteral("x") : QStringLiteral("http://updates.example/x");
        QTemporaryDir dir;
        CurlDownloader downloader(test::quickDownloads());
        Reports reports;
        downloader.fetchAll({{url, dir.filePath(QStringLiteral("x")), Limit}}, 6, reports.callback(), [] { return false; });
        QVERIFY2(reports.results.value(0).ok, qPrintable(reports.results.value(0).error));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("x"))), bypass ? QByteArray("direct") : QByteArray("via proxy"));
        QCOMPARE(proxy.requests().size(), bypass ? 0 : 1);
    }

    // One connection carries many requests at once when the server speaks
    // HTTP/2, as many as it allows; over HTTP/1.1 there are never more than
    // the connections asked for.
    void manyRequestsInFlight_data()
    {
        QTest::addColumn<int>("streams");  // the HTTP/2 server's stream limit; 0: HTTP/1.1
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::newRow("HTTP/2") << 100 << 13 << 100;
        QTest::newRow("HTTP/2, server allows 10 streams") << 10 << 7 << 10;
        QTest::newRow("HTTP/1.1 over TLS") << 0 << 2 << 6;
    }
    void manyRequestsInFlight()
    {
        QFETCH(int, streams);
        QFETCH(int, least);
        QFETCH(int, most);
        test::TestAuthority authority;
        QVERIFY(authority.isValid());
        std::unique_ptr<Http2TestServer> h2;
        std::unique_ptr<UpdateTestServer> h1;
        if (streams > 0)
            h2 = std::make_unique<Http2TestServer>(authority.serverCertificate(), authority.serverKey(), streams);
        else
            h1 = std::make_unique<UpdateTestServer>(authority.serverCertificate(), authority.serverKey());
        QVERIFY(h2 ? h2->isValid() : h1->isValid());
        const QString base = h2 ? h2->base() : h1->base();
        QTemporaryDir dir;
        QList<DownloadJob> jobs;
        constexpr int Files = 150;
        for (int i = 0; i < Files; ++i) {
            h2 ? h2->put(path(i), body(i)) : h1->put(path(i), body(i));
            jobs.append({base + path(i), dir.filePath(QString::number(i)), Limit});
        }
        // Long enough for every request to be asked before the first answer.
        h2 ? h2->delayAll(100) : h1->delayAll(100);

        CurlDownloader::Options options = test::quickDownloads();
        options.caFile = dir.filePath(QStringLiteral("ca.pem"));
        QVERIFY(authority.writeAuthorityPem(options.caFile));
        CurlDownloader downloader(options);
        Reports reports;
        downloader.fetchAll(jobs, 6, reports.callback(), [] { return false; });

        QCOMPARE(reports.order.size(), Files);
        for (int i = 0; i < Files; ++i) {
            QVERIFY2(reports.results.value(i).ok, qPrintable(reports.results.value(i).error));
            QCOMPARE(readAll(dir.filePath(QString::number(i))), body(i));
        }
        const int inFlight = h2 ? h2->mostInFlight() : h1->mostInFlight();
        QVERIFY2(inFlight >= least && inFlight <= most, qPrintable(QString::number(inFlight)));
        if (h2)
            QCOMPARE(h2->connections(), 1);
    }

    // A stop ends the streams in flight at once; the connection they shared
    // serves the next batch.
    void stopOverHttp2()
    {
        test::TestAuthority authority;
        Http2TestServer server(authority.serverCertificate(), authority.serverKey());
        QVERIFY(server.isValid());
        QTemporaryDir dir;
        QList<DownloadJob> jobs;
        for (int i = 0; i < 40; ++i) {
            server.put(path(i), body(i));
            // All but the first two wait until the server ends.
            if (i >= 2)
                server.hold(path(i));
            jobs.append({server.base() + path(i), dir.filePath(QString::number(i)), Limit});
        }
        CurlDownloader::Options options = test::quickDownloads();
        options.stallMs = 20000;
        options.caFile = dir.filePath(QStringLiteral("ca.pem"));
        QVERIFY(authority.writeAuthorityPem(options.caFile));
        CurlDownloader downloader(options);
        Reports reports;
        bool stop = false;
        QElapsedTimer sinceStop;
        downloader.fetchAll(
            jobs, 6,
            [&](qsizetype job, const DownloadResult &r) {
                reports.callback()(job, r);
                if (reports.order.size() == 2) {
                    // Once the held requests are surely asked.
                    QTimer::singleShot(300, [&] {
                        stop = true;
                        sinceStop.start();
                    });
                }
            },
            [&] { return stop; });
        QVERIFY(stop);
        QVERIFY2(sinceStop.elapsed() < 2000, qPrintable(QString::number(sinceStop.elapsed())));
        QCOMPARE(reports.order.size(), 2);
        QVERIFY(server.mostInFlight() > 6);  // the held ones were all asked at once
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("ca.pem")}));

        server.put(QStringLiteral("/next"), "next batch");
        Reports next;
        downloader.fetchAll({{server.base() + QStringLiteral("next"), dir.filePath(QStringLiteral("next")), Limit}},
                            6, next.callback(), [] { return false; });
        QVERIFY2(next.results.value(0).ok, qPrintable(next.results.value(0).error));
        QCOMPARE(server.connections(), 1);
    }

    // A stream the server resets or answers with 503 is asked again, on the
    // same connection, while the others go on.
    void failedStreamRetried_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("arrives");
        const int reset = int(Http2TestServer::Mode::Reset);
        QTest::newRow("reset once") << 1 << reset << true;
        QTest::newRow("503 twice") << 2 << int(Http2TestServer::Mode::Status) << true;
        QTest::newRow("reset every time") << 3 << reset << false;
    }
    void failedStreamRetried()
    {
        QFETCH(int, failures);
        QFETCH(int, mode);
        QFETCH(bool, arrives);
        test::TestAuthority authority;
        Http2TestServer server(authority.serverCertificate(), authority.serverKey());
        QVERIFY(server.isValid());
        QTemporaryDir dir;
        QList<DownloadJob> jobs;
        for (int i = 0; i < 20; ++i) {
            if (i == 7)
                server.putFlaky(path(i), body(i), failures, Http2TestServer::Mode(mode));
            else
                server.put(path(i), body(i));
            jobs.append({server.base() + path(i), dir.filePath(QString::number(i)), Limit});
        }
        server.delayAll(20);
        CurlDownloader::Options options = test::quickDownloads();
        options.caFile = dir.filePath(QStringLiteral("ca.pem"));
        QVERIFY(authority.writeAuthorityPem(options.caFile));
        CurlDownloader downloader(options);
        Reports reports;
        downloader.fetchAll(jobs, 6, reports.callback(), [] { return false; });

        QCOMPARE(reports.order.size(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(reports.results.value(i).ok, i != 7 || arrives);
        QCOMPARE(server.requests().count(target(7)), arrives ? failures + 1 : 3);
        if (!arrives)
            QCOMPARE(reports.results.value(7).failure, DownloadFailure::ConnectionLost);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("7"))), arrives ? body(7) : QByteArray("<missing>"));
        QCOMPARE(server.connections(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_BatchDownloader)
#include "tst_batchdownloader.moc"
