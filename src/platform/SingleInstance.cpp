#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv {

namespace {

Q_LOGGING_CATEGORY(qvInstance, "qv.instance", QtInfoMsg)

// The one request a socket takes, and its answer. Anything else is dropped
// unanswered: the socket is input from outside the program.
const QByteArray FrontRequest = QByteArrayLiteral("quirkvale front 1\n");
const QByteArray FrontAnswer = QByteArrayLiteral("quirkvale ok\n");
// A caller that sends nothing is not waited for longer than this.
constexpr int RequestTimeoutMs = 5000;
// sockaddr_un holds 108 bytes with the closing zero.
constexpr qsizetype MaxSocketPath = 107;

bool isPrivateFolder(const QString &path)
{
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir())
        return false;
#ifdef Q_OS_UNIX
    if (folder.ownerId() != ::getuid())
        return false;
#endif
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return !(folder.permissions() & others);
}

bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

int newSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

bool sendAll(int fd, QByteArrayView bytes, const QDeadlineTimer &deadline)
{
    while (!bytes.isEmpty()) {
        const ssize_t n = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n > 0)
            bytes = bytes.sliced(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const QString &dataDir, const QString &runtimeDir, QObject *parent)
    : QObject(parent), m_path(socketPathFor(dataDir, runtimeDir))
{
}

QString SingleInstance::defaultRuntimeDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPathFor(const QString &dataDir, const QString &runtimeDir)
{
    if (!isPrivateFolder(runtimeDir))
        return {};
    // The same folder by any spelling (a link, "..", a trailing slash) is the
    // same catalogue.
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    const QByteArray digest =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString path =
        QDir(runtimeDir).filePath(QStringLiteral("quirkvale-") + QString::fromLatin1(digest));
    return QFile::encodeName(path).size() <= MaxSocketPath ? path : QString();
}

QByteArray SingleInstance::frontRequest() { return FrontRequest; }

bool SingleInstance::askToFront(const QString &path, int answerTimeoutMs)
{
    const QDeadlineTimer deadline(answerTimeoutMs);
    sockaddr_un address;
    if (!addressOf(path, address))
        return false;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    const auto done = qScopeGuard([fd] { ::close(fd); });
    while (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        // A full backlog keeps the caller trying, as a busy program would.
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || deadline.hasExpired())
            return false;
        ::poll(nullptr, 0, 10);
    }
    if (!sendAll(fd, FrontRequest, deadline))
        return false;
    QByteArray answer;
    char buffer[64];
    while (answer.size() < FrontAnswer.size()) {
        const ssize_t n = ::recv(fd, buffer, size_t(FrontAnswer.size() - answer.size()), 0);
        if (n > 0)
            answer.append(buffer, n);
        else if (n < 0 && (errno == EINTR || (errno == EAGAIN && waitFor(fd, POLLIN, deadline))))
            continue;
        else
            break;  // no answer in time, or the socket closed unanswered
    }
    return answer == FrontAnswer;
}

// One connection to the listening program: it may send the one request,
// within a time limit, and is answered and closed.
class SingleInstance::Caller final : public QObject {
public:
    Caller(int fd, SingleInstance *instance) : QObject(instance), m_fd(fd), m_instance(instance)
    {
        m_ready = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_ready, &QSocketNotifier::activated, this, &Caller::read);
        QTimer::singleShot(RequestTimeoutMs, this, &Caller::end);
    }
    ~Caller() override { ::close(m_fd); }

private:
    void read()
    {
        char buffer[64];
        const qsizetype room = FrontRequest.size() + 1 - m_seen.size();
        const ssize_t n = ::recv(m_fd, buffer, size_t(qMin<qsizetype>(room, sizeof buffer)), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n > 0)
            m_seen.append(buffer, n);
        if (n > 0 && m_seen.size() < FrontRequest.size() && FrontRequest.startsWith(m_seen))
            return;  // the rest is on its way
        if (m_seen != FrontRequest) {
            end();
            return;
        }
        // The answer is a few bytes into an empty socket: it never waits.
        sendAll(m_fd, FrontAnswer, QDeadlineTimer(0));
        SingleInstance *instance = m_instance;
        end();
        emit instance->frontRequested();
    }
    void end()
    {
        m_ready->setEnabled(false);
        deleteLater();
    }

    int m_fd;
    SingleInstance *m_instance;
    QSocketNotifier *m_ready = nullptr;
    QByteArray m_seen;
};

SingleInstance::~SingleInstance() { stopListening(); }

SingleInstance::Start SingleInstance::start(int answerTimeoutMs)
{
    if (m_path.isEmpty()) {
        qCWarning(qvInstance) << "no private runtime folder for the program's socket; "
                                 "a second start on this folder opens a second program";
        return Start::Alone;
    }
    // Two starts at once on a folder whose socket is stale would both clear
    // it and listen: one start decides at a time. A lock left by a killed
    // start is stale at once, since its process is gone.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(answerTimeoutMs + RequestTimeoutMs))
        qCWarning(qvInstance) << "deciding without the lock" << lock.fileName();
    if (listen())
        return Start::Listening;
    if (askToFront(m_path, answerTimeoutMs))
        return Start::HandedOver;
    // Nobody answered: a program that was killed, or is ending (the small
    // tool's restart), left its socket behind. Its folder is ours now.
    QFile::remove(m_path);
    if (listen())
        return Start::Listening;
    qCWarning(qvInstance) << "cannot listen on" << m_path << m_listenError;
    return Start::Alone;
}

bool SingleInstance::isListening() const { return m_listener >= 0; }

bool SingleInstance::listen()
{
    if (m_listener >= 0)
        return true;
    sockaddr_un address;
    if (!addressOf(m_path, address)) {
        m_listenError = QStringLiteral("the socket's path is too long");
        return false;
    }
    const int fd = newSocket();
    // Binding fails while the name is taken, instead of replacing the socket.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        m_listenError = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_listener = fd;
    m_listenerReady = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenerReady, &QSocketNotifier::activated, this, &SingleInstance::takeConnections);
    return true;
}

void SingleInstance::stopListening()
{
    if (m_listener < 0)
        return;
    delete m_listenerReady;
    m_listenerReady = nullptr;
    ::close(m_listener);
    m_listener = -1;
    QFile::remove(m_path);  // the name is free for the folder's next program
}

void SingleInstance::takeConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;  // none left (EAGAIN), or out of descriptors until one closes
        }
        new Caller(fd, this);
    }
}

}  // namespace qv
