#pragma once

// An HTTPS server on 127.0.0.1 inside the test process that speaks HTTP/2
// only (ALPN "h2"), on a free port, serving files from memory. One thread runs
// every connection with poll(): nothing blocks, so a stop is never held up.
// Paths may answer late, be held until released, fail with a status or a
// reset stream, or be compressed. The server counts connections and the
// requests it is working on at once, and announces a stream limit.

#include "Gzip.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <nghttp2/nghttp2.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace qv::test {

class Http2TestServer {
public:
    enum class Mode { Normal, Status, Reset };

    Http2TestServer(X509 *cert, EVP_PKEY *key, unsigned maxStreams = 100) : m_maxStreams(maxStreams)
    {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (!m_ctx || SSL_CTX_use_certificate(m_ctx, cert) != 1 || SSL_CTX_use_PrivateKey(m_ctx, key) != 1)
            return;
        SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION);
        SSL_CTX_set_mode(m_ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        SSL_CTX_set_alpn_select_cb(m_ctx, &Http2TestServer::selectAlpn, nullptr);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(m_listener, 128) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &length) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { loop(); });
    }
    ~Http2TestServer()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
        SSL_CTX_free(m_ctx);
    }
    Http2TestServer(const Http2TestServer &) = delete;
    Http2TestServer &operator=(const Http2TestServer &) = delete;

    bool isValid() const { return m_port > 0; }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1/").arg(m_port); }

    // path is the decoded path with runs of slashes taken as one.
    void put(const QString &path, const QByteArray &body, Mode mode = Mode::Normal, int status = 200)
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
        put(path, body);
        QMutexLocker lock(&m_mutex);
        m_files[normalise(path.toUtf8())].gzipped = gzip(body);
    }
    // The first `failures` requests of the path fail as failMode; later ones
    // get the body.
    void putFlaky(const QString &path, const QByteArray &body, int failures, Mode failMode,
                  int failStatus = 503)
    {
        put(path, body);
        QMutexLocker lock(&m_mutex);
        File &file = m_files[normalise(path.toUtf8())];
        file.failuresLeft = failures;
        file.failMode = failMode;
        file.failStatus = failStatus;
    }
    void delayAll(int ms) { m_delayAllMs = ms; }
    // Answers to the path wait until releaseAll() (or the server's end).
    void hold(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        m_files[normalise(path.toUtf8())].held = true;
    }
    void releaseAll() { m_released = true; }

    // Request paths as they arrived, undecoded.
    QStringList requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // Connections that agreed on HTTP/2, and the most of them open at once.
    int connections() const { return m_connections; }
    int mostConnectionsOpen() const { return m_mostOpen; }
    // The most requests the server was answering at one moment.
    int mostInFlight() const { return m_mostInFlight; }
    // Streams the client ended before their answers were whole.
    int streamsCancelled() const { return m_cancelled; }
    void clearRequests()
    {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
        m_mostInFlight = 0;
        m_connections = 0;
        m_mostOpen = m_openNow.load();
    }

private:
    using Clock = std::chrono::steady_clock;

    struct File {
        QByteArray body;
        QByteArray gzipped;
        Mode mode = Mode::Normal;
        int status = 200;
        bool held = false;
        int failuresLeft = 0;
        Mode failMode = Mode::Status;
        int failStatus = 503;
    };
    struct Stream {
        int32_t id = 0;
        std::string path;
        bool acceptsGzip = false;
        bool inFlight = false;   // the request is whole and its answer not yet
        bool answered = false;
        bool held = false;
        File file;
        bool found = false;
        std::string body;
        size_t offset = 0;
    };
    struct Connection {
        int id = 0;
        int fd = -1;
        SSL *ssl = nullptr;
        nghttp2_session *session = nullptr;
        bool handshaken = false;
        bool handshakeWantsWrite = false;
        bool moreToSend = false;
        bool dead = false;
        std::string out;
        std::map<int32_t, std::unique_ptr<Stream>> streams;
        Http2TestServer *server = nullptr;
        ~Connection()
        {
            if (session)
                nghttp2_session_del(session);
            if (ssl)
                SSL_free(ssl);
            if (fd >= 0)
                ::close(fd);
        }
    };

    static int selectAlpn(SSL *, const unsigned char **out, unsigned char *outLength,
                          const unsigned char *in, unsigned int inLength, void *)
    {
        static const unsigned char h2[] = {2, 'h', '2'};
        unsigned char *selected = nullptr;
        if (SSL_select_next_proto(&selected, outLength, h2, sizeof h2, in, inLength) !=
            OPENSSL_NPN_NEGOTIATED)
            return SSL_TLSEXT_ERR_ALERT_FATAL;  // HTTP/2 or nothing
        *out = selected;
        return SSL_TLSEXT_ERR_OK;
    }

    static QByteArray normalise(QByteArray path)
    {
        while (path.contains("//"))
            path.replace("//", "/");
        return path;
    }

    void loop()
    {
        while (!m_stopping) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            std::vector<Connection *> polled;
            for (auto &[id, c] : m_open) {
                short events = POLLIN;
                if (!c->out.empty() || c->moreToSend || c->handshakeWantsWrite)
                    events |= POLLOUT;
                fds.push_back({c->fd, events, 0});
                polled.push_back(c.get());
            }
            ::poll(fds.data(), nfds_t(fds.size()), pollTimeoutMs());
            if (fds[0].revents & POLLIN)
                acceptAll();
            for (size_t i = 0; i < polled.size(); ++i) {
                if (fds[i + 1].revents)
                    service(*polled[i]);
            }
            answerDue();
            for (auto it = m_open.begin(); it != m_open.end();) {
                Connection &c = *it->second;
                if (!c.dead && !flush(c))
                    c.dead = true;
                if (c.dead) {
                    forgetStreams(c);
                    if (c.handshaken)
                        --m_openNow;
                    it = m_open.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto &[id, c] : m_open)
            forgetStreams(*c);
        m_open.clear();
    }

    int pollTimeoutMs() const
    {
        int timeout = 10;  // a stop is seen this soon
        if (!m_timers.empty()) {
            const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(
                m_timers.begin()->first - Clock::now());
            timeout = int(std::clamp<qint64>(due.count(), 0, timeout));
        }
        return timeout;
    }

    void acceptAll()
    {
        for (;;) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>();
            c->id = ++m_lastConnection;
            c->fd = fd;
            c->server = this;
            c->ssl = SSL_new(m_ctx);
            SSL_set_fd(c->ssl, fd);
            SSL_set_accept_state(c->ssl);
            m_open.emplace(c->id, std::move(c));
        }
    }

    void service(Connection &c)
    {
        if (!c.handshaken) {
            handshake(c);
            if (!c.handshaken)
                return;
        }
        unsigned char buffer[16384];
        for (;;) {
            const int n = SSL_read(c.ssl, buffer, sizeof buffer);
            if (n > 0) {
                if (nghttp2_session_mem_recv(c.session, buffer, size_t(n)) < 0) {
                    c.dead = true;
                    return;
                }
                continue;
            }
            const int error = SSL_get_error(c.ssl, n);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                c.dead = true;
            return;
        }
    }

    void handshake(Connection &c)
    {
        const int r = SSL_accept(c.ssl);
        if (r != 1) {
            const int error = SSL_get_error(c.ssl, r);
            c.handshakeWantsWrite = error == SSL_ERROR_WANT_WRITE;
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                c.dead = true;
            ERR_clear_error();
            return;
        }
        c.handshakeWantsWrite = false;
        nghttp2_session_callbacks *callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &Http2TestServer::onBeginHeaders);
        nghttp2_session_callbacks_set_on_header_callback(callbacks, &Http2TestServer::onHeader);
        nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Http2TestServer::onFrame);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Http2TestServer::onStreamClose);
        nghttp2_session_server_new(&c.session, callbacks, &c);
        nghttp2_session_callbacks_del(callbacks);
        const nghttp2_settings_entry settings[] = {
            {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, m_maxStreams}};
        nghttp2_submit_settings(c.session, NGHTTP2_FLAG_NONE, settings, 1);
        c.handshaken = true;
        ++m_connections;
        const int open = ++m_openNow;
        if (open > m_mostOpen)
            m_mostOpen = open;
    }

    // Sends what nghttp2 has for the connection, a bounded amount per turn so
    // that an endless stream cannot keep the loop from reading. False when the
    // connection is done with.
    bool flush(Connection &c)
    {
        if (!c.handshaken)
            return true;
        size_t sent = 0;
        c.moreToSend = false;
        for (;;) {
            while (c.out.size() < 65536) {
                const uint8_t *data = nullptr;
                const ssize_t n = nghttp2_session_mem_send(c.session, &data);
                if (n < 0)
                    return false;
                if (n == 0)
                    break;
                c.out.append(reinterpret_cast<const char *>(data), size_t(n));
            }
            if (c.out.empty())
                break;
            if (sent >= (1u << 20)) {
                c.moreToSend = true;
                break;
            }
            const int w = SSL_write(c.ssl, c.out.data(), int(c.out.size()));
            if (w <= 0) {
                const int error = SSL_get_error(c.ssl, w);
                ERR_clear_error();
                return error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ;
            }
            c.out.erase(0, size_t(w));
            sent += size_t(w);
        }
        return nghttp2_session_want_read(c.session) || nghttp2_session_want_write(c.session) ||
               !c.out.empty();
    }

    static int onBeginHeaders(nghttp2_session *, const nghttp2_frame *frame, void *user)
    {
        auto &c = *static_cast<Connection *>(user);
        if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
            auto stream = std::make_unique<Stream>();
            stream->id = frame->hd.stream_id;
            c.streams[frame->hd.stream_id] = std::move(stream);
        }
        return 0;
    }

    static int onHeader(nghttp2_session *, const nghttp2_frame *frame, const uint8_t *name,
                        size_t nameLength, const uint8_t *value, size_t valueLength, uint8_t, void *user)
    {
        auto &c = *static_cast<Connection *>(user);
        const auto it = c.streams.find(frame->hd.stream_id);
        if (it == c.streams.end())
            return 0;
        const std::string header(reinterpret_cast<const char *>(name), nameLength);
        const std::string text(reinterpret_cast<const char *>(value), valueLength);
        if (header == ":path")
            it->second->path = text;
        else if (header == "accept-encoding")
            it->second->acceptsGzip = text.find("gzip") != std::string::npos;
        return 0;
    }

    static int onFrame(nghttp2_session *, const nghttp2_frame *frame, void *user)
    {
        auto &c = *static_cast<Connection *>(user);
        if ((frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA) ||
            !(frame->hd.flags & NGHTTP2_FLAG_END_STREAM))
            return 0;
        const auto it = c.streams.find(frame->hd.stream_id);
        if (it != c.streams.end())
            c.server->requestWhole(c, *it->second);
        return 0;
    }

    static int onStreamClose(nghttp2_session *, int32_t id, uint32_t, void *user)
    {
        auto &c = *static_cast<Connection *>(user);
        const auto it = c.streams.find(id);
        if (it == c.streams.end())
            return 0;
        c.server->endInFlight(*it->second);
        c.streams.erase(it);
        return 0;
    }

    void endInFlight(Stream &stream)
    {
        if (!stream.inFlight)
            return;
        stream.inFlight = false;
        --m_inFlight;
        if (!stream.answered || stream.offset < stream.body.size())
            ++m_cancelled;
    }

    void forgetStreams(Connection &c)
    {
        for (auto &[id, stream] : c.streams)
            endInFlight(*stream);
        c.streams.clear();
    }

    void requestWhole(Connection &c, Stream &stream)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(QString::fromStdString(stream.path));
            QByteArray path = QByteArray::fromStdString(stream.path);
            if (const qsizetype query = path.indexOf('?'); query >= 0)
                path.truncate(query);
            const auto it = m_files.find(normalise(QByteArray::fromPercentEncoding(path)));
            if (it != m_files.end()) {
                stream.found = true;
                stream.file = *it;
                if (it->failuresLeft > 0) {
                    --it->failuresLeft;
                    stream.file.mode = it->failMode;
                    stream.file.status = it->failStatus;
                }
            }
        }
        stream.inFlight = true;
        const int now = ++m_inFlight;
        if (now > m_mostInFlight)
            m_mostInFlight = now;
        stream.held = stream.found && stream.file.held;
        m_timers.emplace(Clock::now() + std::chrono::milliseconds(m_delayAllMs.load()),
                         std::make_pair(c.id, stream.id));
    }

    void answerDue()
    {
        const auto now = Clock::now();
        std::vector<std::pair<int, int32_t>> waiting;
        while (!m_timers.empty() && m_timers.begin()->first <= now) {
            const auto [connection, id] = m_timers.begin()->second;
            m_timers.erase(m_timers.begin());
            const auto c = m_open.find(connection);
            if (c == m_open.end() || c->second->dead)
                continue;
            const auto s = c->second->streams.find(id);
            if (s == c->second->streams.end())
                continue;
            if (s->second->held && !m_released && !m_stopping) {
                waiting.emplace_back(connection, id);
                continue;
            }
            answer(*c->second, *s->second);
        }
        for (const auto &held : waiting)
            m_timers.emplace(now + std::chrono::milliseconds(5), held);
    }

    static ssize_t readBody(nghttp2_session *, int32_t, uint8_t *buffer, size_t length,
                            uint32_t *flags, nghttp2_data_source *source, void *)
    {
        auto &stream = *static_cast<Stream *>(source->ptr);
        const size_t n = std::min(length, stream.body.size() - stream.offset);
        std::memcpy(buffer, stream.body.data() + stream.offset, n);
        stream.offset += n;
        if (stream.offset == stream.body.size())
            *flags |= NGHTTP2_DATA_FLAG_EOF;
        return ssize_t(n);
    }

    void answer(Connection &c, Stream &stream)
    {
        stream.answered = true;
        if (stream.found && stream.file.mode == Mode::Reset) {
            nghttp2_submit_rst_stream(c.session, NGHTTP2_FLAG_NONE, stream.id, NGHTTP2_INTERNAL_ERROR);
            return;
        }
        int status = 404;
        bool gzipped = false;
        if (stream.found) {
            status = stream.file.mode == Mode::Status ? stream.file.status : 200;
            gzipped = status == 200 && stream.acceptsGzip && !stream.file.gzipped.isEmpty() &&
                      stream.file.gzipped.size() < stream.file.body.size();
            stream.body = (gzipped ? stream.file.gzipped : stream.file.body).toStdString();
        } else {
            stream.body = "<html>404 Not Found</html>";
        }
        const std::string statusText = std::to_string(status);
        const std::string length = std::to_string(stream.body.size());
        const auto header = [](const char *name, const std::string &value) {
            return nghttp2_nv{reinterpret_cast<uint8_t *>(const_cast<char *>(name)),
                              reinterpret_cast<uint8_t *>(const_cast<char *>(value.data())),
                              std::strlen(name), value.size(), NGHTTP2_NV_FLAG_NONE};
        };
        static const std::string gzipName = "gzip";
        std::vector<nghttp2_nv> headers{header(":status", statusText), header("content-length", length)};
        if (gzipped)
            headers.push_back(header("content-encoding", gzipName));
        nghttp2_data_provider provider{};
        provider.source.ptr = &stream;
        provider.read_callback = &Http2TestServer::readBody;
        nghttp2_submit_response(c.session, stream.id, headers.data(), headers.size(), &provider);
    }

    SSL_CTX *m_ctx = nullptr;
    int m_listener = -1;
    int m_port = -1;
    const unsigned m_maxStreams;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_released{false};
    std::atomic<int> m_delayAllMs{0};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_openNow{0};
    std::atomic<int> m_mostOpen{0};
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_mostInFlight{0};
    std::atomic<int> m_cancelled{0};
    mutable QMutex m_mutex;
    QMap<QByteArray, File> m_files;
    QStringList m_requests;
    // Owned by the server's thread alone.
    std::map<int, std::unique_ptr<Connection>> m_open;
    std::multimap<Clock::time_point, std::pair<int, int32_t>> m_timers;
    int m_lastConnection = 0;
};

}  // namespace qv::test
