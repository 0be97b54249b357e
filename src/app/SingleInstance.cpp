#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

}  // namespace

SingleInstance::SingleInstance(const QString &dataDir, const QString &runtimeDir, QObject *parent)
    : QObject(parent), m_path(socketPathFor(dataDir, runtimeDir))
{
}

SingleInstance::~SingleInstance() = default;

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
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(FrontRequest);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    QByteArray answer;
    while (answer.size() < FrontAnswer.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;  // no answer in time, or the socket closed unanswered
        answer += socket.read(FrontAnswer.size() - answer.size());
    }
    return answer == FrontAnswer;
}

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
    QLocalServer::removeServer(m_path);
    if (listen())
        return Start::Listening;
    qCWarning(qvInstance) << "cannot listen on" << m_path << m_server->errorString();
    return Start::Alone;
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        // The runtime folder is the user's alone; binding right in it fails
        // while the name is taken instead of replacing the socket.
        m_server->setSocketOptions(QLocalServer::NoOptions);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
    }
    return m_server->listen(m_path);
}

void SingleInstance::takeConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(FrontRequest.size() + 1);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        QTimer::singleShot(RequestTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    const QByteArray seen = socket->peek(FrontRequest.size() + 1);
    if (seen.size() < FrontRequest.size() && FrontRequest.startsWith(seen))
        return;  // the rest is on its way
    if (seen != FrontRequest) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->readAll();
    socket->write(FrontAnswer);
    socket->flush();
    socket->disconnectFromServer();
    emit frontRequested();
}

}  // namespace qv
