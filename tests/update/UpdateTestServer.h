#pragma once

// An update server on 127.0.0.1 inside the test process, on a free port,
// serving files from memory over HTTP or HTTPS. Paths may be made to fail,
// stall, drop, answer late or never end; answers may come gzip-compressed.
// The server counts the requests it works on at once.

#include "Gzip.h"

#include <httplib.h>

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace qv::test {

class UpdateTestServer {
public:
    // Endless: a body that never ends, for as long as the client reads it.
    enum class Mode { Normal, Status, Stall, Drop, Endless };
    UpdateTestServer() : UpdateTestServer(std::make_unique<httplib::Server>(), false) {}
    // HTTPS with this certificate and key (see TestCertificates.h).
    UpdateTestServer(X509 *cert, EVP_PKEY *key)
        : UpdateTestServer(std::make_unique<httplib::SSLServer>(cert, key), true)
    {
    }

    ~UpdateTestServer()
    {
        m_stopping = true;
        m_server->stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    // stop() before the accept loop runs would be lost and the join would hang.
    static void waitUntilRunning(const httplib::Server &server)
    {
        for (int i = 0; i < 500 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    bool isValid() const { return m_port > 0; }
    QString base() const
    {
        return QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? u"https" : u"http").arg(m_port);
    }

    // path is the decoded path with runs of slashes taken as one.
    void put(const QString &path, const QByteArray &body, Mode mode = Mode::Normal,
             int status = 200)
    {
        QMutexLocker lock(&m_mutex);
        File file;
        file.body = body;
        file.mode = mode;
        file.status = status;
        m_files.insert(normalise(path.toUtf8()), file);
    }
    // Served gzip-compressed to a client that accepts gzip, plain to others.
    void putCompressed(const QString &path, const QByteArray &body)
    {
        QMutexLocker lock(&m_mutex);
        File file;
        file.body = body;
        file.gzipped = gzip(body);
        m_files.insert(normalise(path.toUtf8()), file);
    }
    // Bytes sent as they are with "Content-Encoding: gzip", asked for or not,
    // as a hostile server would send a compression bomb.
    void putGzipEncoded(const QString &path, const QByteArray &gzipBytes)
    {
        QMutexLocker lock(&m_mutex);
        File file;
        file.body = gzipBytes;
        file.alwaysGzip = true;
        m_files.insert(normalise(path.toUtf8()), file);
    }
    // The first `failures` requests of the path fail as failMode (with
    // failStatus for Mode::Status); later ones get the body.
    void putFlaky(const QString &path, const QByteArray &body, int failures, Mode failMode,
                  int failStatus = 503)
    {
        QMutexLocker lock(&m_mutex);
        File file;
        file.body = body;
        file.failuresLeft = failures;
        file.failMode = failMode;
        file.failStatus = failStatus;
        m_files.insert(normalise(path.toUtf8()), file);
    }
    // The answers to a path put before, or all answers, come this late.
    void delay(const QString &path, int ms)
    {
        QMutexLocker lock(&m_mutex);
        m_files[normalise(path.toUtf8())].delayMs = ms;
    }
    void delayAll(int ms) { m_delayAllMs = ms; }
    // Answers to the path wait until releaseAll() (or the server's end).
    void hold(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        m_files[normalise(path.toUtf8())].held = true;
    }
    void releaseAll() { m_released = true; }
    void remove(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        m_files.remove(normalise(path.toUtf8()));
    }
    // Request targets as they arrived, undecoded.
    QStringList requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // The client port of each request: equal ports mean one reused connection.
    QList<int> remotePorts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_remotePorts;
    }
    // The Accept-Encoding header of each request.
    QStringList acceptEncodings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_acceptEncodings;
    }
    // The most requests the server was answering at one moment.
    int mostInFlight() const { return m_mostInFlight; }
    // Bytes of endless bodies sent so far.
    qint64 endlessBytesSent() const { return m_endlessBytes; }
    void clearRequests()
    {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
        m_acceptEncodings.clear();
        m_remotePorts.clear();
        m_mostInFlight = 0;
    }

private:
    struct File {
        QByteArray body;
        Mode mode = Mode::Normal;
        int status = 200;
        int delayMs = 0;
        bool held = false;
        int failuresLeft = 0;
        Mode failMode = Mode::Status;
        int failStatus = 503;
        QByteArray gzipped;       // sent instead of body when the client accepts gzip
        bool alwaysGzip = false;  // body is gzip, sent as such whatever was asked
    };

    UpdateTestServer(std::unique_ptr<httplib::Server> server, bool tls)
        : m_server(std::move(server)), m_tls(tls)
    {
        m_server->set_keep_alive_max_count(1000000);
        m_server->set_tcp_nodelay(true);  // no 40 ms wait on each small answer
        m_server->set_keep_alive_timeout(1);  // a client left connected must not hold up stop()
        // A thread per open connection: room for every connection a client may keep.
        m_server->new_task_queue = [] { return new httplib::ThreadPool(48); };
        m_server->Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
            const int now = ++m_inFlight;
            int most = m_mostInFlight;
            while (now > most && !m_mostInFlight.compare_exchange_weak(most, now)) {
            }
            handle(req, res);
            --m_inFlight;
        });
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        waitUntilRunning(*m_server);
    }

    static QByteArray normalise(QByteArray path)
    {
        while (path.contains("//"))
            path.replace("//", "/");
        return path;
    }

    void sleepMs(int ms) const
    {
        for (int waited = 0; waited < ms && !m_stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, ms - waited)));
    }

    void handle(const httplib::Request &req, httplib::Response &res)
    {
        File file;
        bool found = false;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(QString::fromStdString(req.target));
            m_acceptEncodings.append(QString::fromStdString(req.get_header_value("Accept-Encoding")));
            m_remotePorts.append(req.remote_port);
            const auto it = m_files.find(normalise(QByteArray::fromStdString(req.path)));
            if (it != m_files.end()) {
                file = *it;
                found = true;
                if (it->failuresLeft > 0) {
                    --it->failuresLeft;
                    file.mode = file.failMode;
                    file.status = file.failStatus;
                }
            }
        }
        sleepMs(std::max(m_delayAllMs.load(), file.delayMs));
        while (file.held && !m_released && !m_stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!found) {
            res.status = 404;
            res.set_content("<html>404 Not Found</html>", "text/html");
            return;
        }
        switch (file.mode) {
        case Mode::Normal: {
            res.status = 200;
            const bool gzipAccepted = QByteArray::fromStdString(req.get_header_value("Accept-Encoding")).contains("gzip");
            const bool sendGzip = file.alwaysGzip || (gzipAccepted && !file.gzipped.isEmpty());
            if (sendGzip)
                res.set_header("Content-Encoding", "gzip");
            const QByteArray &bytes = !file.gzipped.isEmpty() && sendGzip ? file.gzipped : file.body;
            // Not a type httplib compresses on its own.
            res.set_content(bytes.toStdString(), "application/octet-stream");
            return;
        }
        case Mode::Endless:
            res.status = 200;
            res.set_chunked_content_provider(
                "application/octet-stream", [this](size_t, httplib::DataSink &sink) {
                    static const std::string chunk(16384, 'x');
                    if (m_stopping || !sink.write(chunk.data(), chunk.size()))
                        return false;
                    m_endlessBytes += qint64(chunk.size());
                    return true;
                });
            return;
        case Mode::Status:
            res.status = file.status;
            res.set_content(file.body.toStdString(), "text/html");
            return;
        case Mode::Stall:
        case Mode::Drop: {
            const bool stall = file.mode == Mode::Stall;
            // Never empty: half of it goes out before the connection stalls or drops.
            const std::string body = file.body.isEmpty() ? std::string("xx") : file.body.toStdString();
            res.set_content_provider(
                body.size(), "application/octet-stream",
                [this, body, stall](size_t offset, size_t, httplib::DataSink &sink) {
                    if (offset == 0) {
                        sink.write(body.data(), body.size() / 2);
                        return true;
                    }
                    if (stall)
                        sleepMs(5000);
                    return false;  // the connection drops mid-body
                });
            return;
        }
        }
    }

    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_released{false};
    std::atomic<int> m_delayAllMs{0};
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_mostInFlight{0};
    std::atomic<qint64> m_endlessBytes{0};
    mutable QMutex m_mutex;
    QMap<QByteArray, File> m_files;
    QStringList m_requests;
    QStringList m_acceptEncodings;
    QList<int> m_remotePorts;
};

}  // namespace qv::test
