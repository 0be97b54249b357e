#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace qv {

// One program per catalogue. The first program started on a data folder
// listens on a local socket named after that folder; a later start on the
// same folder asks it to come to the front and ends. Sockets lie in the
// user's private runtime folder, so that no other user can answer in the
// program's place or take its name. Plain Unix sockets: the network module
// and the libraries it brings would cost every start their loading.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    enum class Start {
        HandedOver,  // the program of the folder answered: this start ends
        Listening,   // this is the program of the folder now
        Alone,       // no private place for a socket: runs on its own
    };

    // How long a start waits for the running program's answer. A program
    // that is ending answers never, but its socket closes at once.
    static constexpr int AnswerTimeoutMs = 10000;

    // dataDir must exist; runtimeDir holds the sockets.
    explicit SingleInstance(const QString &dataDir, const QString &runtimeDir = defaultRuntimeDir(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    Start start(int answerTimeoutMs = AnswerTimeoutMs);
    bool isListening() const;
    QString socketPath() const { return m_path; }

    // The user's runtime folder (XDG_RUNTIME_DIR).
    static QString defaultRuntimeDir();
    // The socket of dataDir's program: named after the folder's canonical
    // path, inside runtimeDir. Empty when runtimeDir is not this user's
    // alone, or the path is too long for a socket.
    static QString socketPathFor(const QString &dataDir, const QString &runtimeDir);
    // Asks the program listening on path to come to the front: true when it
    // answered that it does.
    static bool askToFront(const QString &path, int answerTimeoutMs = AnswerTimeoutMs);
    // The one request a program answers; anything else is dropped unanswered.
    static QByteArray frontRequest();

signals:
    // A later start on the same folder asked this program to come forward.
    void frontRequested();

private:
    class Caller;

    bool listen();
    void stopListening();
    void takeConnections();

    QString m_path;
    int m_listener = -1;  // the listening socket, -1 when not listening
    QSocketNotifier *m_listenerReady = nullptr;
    QString m_listenError;
};

}  // namespace qv
