#pragma once

// An update server on 127.0.0.1 inside the test process, on a free port,
// serving files from memory. Paths may be made to fail, stall or drop.

#include <httplib.h>

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>

namespace qv::test {

class UpdateTestServer {
public:
    enum class Mode { Normal, Status, Stall, Drop };

    UpdateTestServer()
    {
        m_server.set_keep_alive_max_count(1000000);
        m_server.set_tcp_nodelay(true);  // no 40 ms wait on each small answer
        m_server.set_keep_alive_timeout(1);  // a client left connected must not hold up stop()
        m_server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
            handle(req, res);
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        waitUntilRunning(m_server);
    }

    ~UpdateTestServer()
    {
        m_stopping = true;
        m_server.stop();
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
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }

    // path is the decoded path with runs of slashes taken as one.
    void put(const QString &path, const QByteArray &body, Mode mode = Mode::Normal,
             int status = 200)
    {
        QMutexLocker lock(&m_mutex);
        m_files.insert(normalise(path.toUtf8()), {body, mode, status});
    }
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
    void clearRequests()
    {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
        m_remotePorts.clear();
    }

private:
    struct File {
        QByteArray body;
        Mode mode = Mode::Normal;
        int status = 200;
    };

    static QByteArray normalise(QByteArray path)
    {
        while (path.contains("//"))
            path.replace("//", "/");
        return path;
    }

    void handle(const httplib::Request &req, httplib::Response &res)
    {
        File file;
        bool found = false;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(QString::fromStdString(req.target));
            m_remotePorts.append(req.remote_port);
            const auto it = m_files.constFind(normalise(QByteArray::fromStdString(req.path)));
            if (it != m_files.constEnd()) {
                file = *it;
                found = true;
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("<html>404 Not Found</html>", "text/html");
            return;
        }
        switch (file.mode) {
        case Mode::Normal:
            res.status = 200;
            res.set_content(file.body.toStdString(), "application/octet-stream");
            return;
        case Mode::Status:
            res.status = file.status;
            res.set_content(file.body.toStdString(), "text/html");
            return;
        case Mode::Stall:
        case Mode::Drop: {
            const bool stall = file.mode == Mode::Stall;
            const std::string body = file.body.toStdString();
            res.set_content_provider(
                body.size(), "application/octet-stream",
                [this, body, stall](size_t offset, size_t, httplib::DataSink &sink) {
                    if (offset == 0) {
                        sink.write(body.data(), body.size() / 2);
                        return true;
                    }
                    if (!stall)
                        return false;  // the connection drops mid-body
                    for (int i = 0; i < 100 && !m_stopping; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return false;
                });
            return;
        }
        }
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_mutex;
    QMap<QByteArray, File> m_files;
    QStringList m_requests;
    QList<int> m_remotePorts;
};

}  // namespace qv::test
