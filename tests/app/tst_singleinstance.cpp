/*
 * Tests SingleInstance: a start on a data folder listens on a local socket that belongs to that
 * folder and lives in a private runtime folder, and a later start on the same folder hands over by
 * asking the running one to come to the front. RunningProgram keeps a first instance on a thread
 * of its own, so a start on the test's thread can wait for its answer. OtherListener puts
 * something other than a program on the socket, and leaveStaleSocket leaves a socket file that
 * nobody listens on. init gives each test fresh runtime and data folders, and the last test runs
 * the real program as separate processes.
 */
#include "OffscreenWarnings.h"

#include "app/ProgramFront.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qv;
using Start = SingleInstance::Start;
using namespace std::chrono_literals;

// Declares Start to the meta-type system, so it can be a column of the test data tables
// (addColumn<Start>, QFETCH).
Q_DECLARE_METATYPE(SingleInstance::Start)

namespace {

// The program of a folder on a thread of its own, so that a start made on
// the test's thread can wait for its answer.
class RunningProgram {
public:
    // The instance is made on the test's thread and then moved, so its socket events are handled
    // on m_thread. The direct connection counts fronts on the thread that emits, and the counter
    // is atomic because the test's thread reads it. The blocking call runs start() on m_thread and
    // stores its result in started before the constructor returns.
    RunningProgram(const QString &dataDir, const QString &runtimeDir)
    {
        m_thread.start();
        m_instance = new SingleInstance(dataDir, runtimeDir);
        m_instance->moveToThread(&m_thread);
        QObject::connect(
            m_instance, &SingleInstance::frontRequested, m_instance, [this] { ++fronts; },
            Qt::DirectConnection);
        QMetaObject::invokeMethod(
            m_instance, [this] { started = m_instance->start(); }, Qt::BlockingQueuedConnection);
    }
    // The instance is deleted on its own thread, and the call waits for that, before the thread is
    // told to quit and joined.
    ~RunningProgram()
    {
        QMetaObject::invokeMethod(
            m_instance, [this] { delete m_instance; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Stays Alone until the constructor stores the result of start().
    Start started = Start::Alone;
    std::atomic<int> fronts{0};

private:
    QThread m_thread;
    SingleInstance *m_instance = nullptr;
};

// Something other than a running program on a program's socket, on a thread
// of its own: it takes each connection and then closes it, after a reply
// when it has one.
class OtherListener {
public:
    // m_context is a plain object moved to the thread only to serve as the target of invokeMethod.
    // The server is made inside that call, so it lives on m_thread and its newConnection handler
    // runs there. The call blocks, so listening is set when the constructor returns.
    OtherListener(const QString &path, const QByteArray &reply)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this, path, reply] {
                m_server = new QLocalServer;
                QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this, reply] {
                    // One signal may stand for several waiting connections, so the loop takes them
                    // all.
                    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                        if (reply.isEmpty()) {
                            socket->abort();  // as a program that ends does
                        } else {
                            socket->write(reply);
                            // disconnectFromServer lets the written reply go out before the socket
                            // closes.
                            socket->disconnectFromServer();
                        }
                    }
                });
                // listen fails when the path is already taken, and the test checks listening.
                listening = m_server->listen(path);
            },
            Qt::BlockingQueuedConnection);
    }
    ~OtherListener()
    {
        // The server is deleted on the thread it lives on, and the call waits for that before the
        // thread quits.
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool listening = false;

private:
    QThread m_thread;
    QObject m_context;
    QLocalServer *m_server = nullptr;
};

// What a killed program leaves: a socket file nobody listens on.
bool leaveStaleSocket(const QString &path)
{
    // The name must fit in sun_path with a closing zero byte left over: where sun_path has 108
    // bytes, a name of 108 bytes or more returns false.
    const QByteArray name = QFile::encodeName(path);
    // The zero-filled address leaves the zero byte after the copied name.
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind makes the socket file. Closing the descriptor without listen and without removing the
    // file leaves exactly what a killed program leaves, and true comes back only when the file
    // exists.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound && QFile::exists(path);
}

}  // namespace

class tst_SingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> runtime;  // private to the user, as the real one
    std::unique_ptr<QTemporaryDir> data;

    // Makes the folder under data, parents included, and returns its path; for a folder that is
    // already there it only returns the path.
    QString folder(const QString &name) const
    {
        QDir(data->path()).mkpath(name);
        return data->filePath(name);
    }

    // Asks on another thread, so that a program on this one can answer.
    static bool askedAndAnswered(const QString &path)
    {
        // askToFront blocks until it has an answer, so it runs on its own thread. Polling with a
        // zero wait and qWait keeps this thread's event loop running, and the instance living here
        // answers from that loop.
        std::future<bool> asked =
            std::async(std::launch::async, [path] { return SingleInstance::askToFront(path); });
        while (asked.wait_for(0ms) != std::future_status::ready)
            QTest::qWait(10);  // the answer comes from this thread's event loop
        return asked.get();
    }

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }
    void init()
    {
        // Fresh folders for each test keep one test's sockets and folders away from the next.
        runtime = std::make_unique<QTemporaryDir>();
        data = std::make_unique<QTemporaryDir>();
        QVERIFY(runtime->isValid() && data->isValid());
    }
    void cleanup()
    {
        runtime.reset();
        data.reset();
    }

    void laterStartsHandOverOnTheSameFolderOnly_data()
    {
        // Each path is relative to data. link is a symbolic link to one and "one/sub/.." comes
        // back to one, so both name the same folder. "one/sub" starts with one's path but is a
        // different folder.
        QTest::addColumn<QString>("later");  // the later start's folder, under data
        QTest::addColumn<Start>("result");
        QTest::newRow("the same folder") << "one" << Start::HandedOver;
        QTest::newRow("the same folder through a link") << "link" << Start::HandedOver;
        QTest::newRow("the same folder spelled with ..") << "one/sub/.." << Start::HandedOver;
        QTest::newRow("another folder") << "two" << Start::Listening;
        QTest::newRow("a folder inside it") << "one/sub" << Start::Listening;
    }
    void laterStartsHandOverOnTheSameFolderOnly()
    {
        QFETCH(QString, later);
        QFETCH(Start, result);
        // The link and every folder a row may name exist before the first program starts.
        QVERIFY(QFile::link(folder("one"), data->filePath("link")));
        folder("one/sub");
        folder("two");
        RunningProgram first(folder("one"), runtime->path());
        QCOMPARE(first.started, Start::Listening);

        // The later start runs on the test's thread; the first answers on its own thread, so
        // start() can wait for that answer here.
        SingleInstance next(data->filePath(later), runtime->path());
        QCOMPARE(next.start(), result);
        const bool handedOver = result == Start::HandedOver;
        // The first counts on its own thread, so QTRY_COMPARE waits: exactly one front request
        // after a handover, none otherwise.
        QTRY_COMPARE(first.fronts.load(), handedOver ? 1 : 0);
        // A start that handed over does not listen, and one that did not listens on its own
        // socket.
        QCOMPARE(next.isListening(), !handedOver);
    }

    // A killed program leaves its socket behind; a program that is ending
    // (the small tool starts the new program, then ends at once) cannot
    // answer any more. Neither may keep the next start from running.
    void aSocketNobodyAnswersIsTakenOver_data()
    {
        QTest::addColumn<QString>("left");
        QTest::newRow("left by a killed program") << "stale";
        QTest::newRow("its program is ending") << "ending";
        QTest::newRow("something else answers") << "nonsense";
    }
    void aSocketNobodyAnswersIsTakenOver()
    {
        QFETCH(QString, left);
        const QString one = folder("one");
        // A private runtime folder is given, so the folder has a socket path.
        const QString path = SingleInstance::socketPathFor(one, runtime->path());
        QVERIFY(!path.isEmpty());
        std::unique_ptr<OtherListener> other;
        if (left == "stale") {
            QVERIFY(leaveStaleSocket(path));
        } else {
            // An empty reply makes the listener abort each connection, as an ending program does;
            // the other row sends a line that is not the program's answer and then disconnects.
            other = std::make_unique<OtherListener>(path, left == "ending" ? QByteArray()
                                                                            : "quirkvale ok?\n");
            QVERIFY(other->listening);
        }

        SingleInstance next(one, runtime->path());
        // In every row the new start takes the socket over and listens instead of handing over.
        QCOMPARE(next.start(), Start::Listening);
        // The folder's socket is this program's now: the start after it
        // comes here.
        QSignalSpy fronts(&next, &SingleInstance::frontRequested);
        // Exactly one front request reaches the new start, which answers from this thread's loop
        // while askedAndAnswered waits.
        QVERIFY(askedAndAnswered(path));
        QCOMPARE(fronts.size(), 1);
    }

    // The socket is input from outside: one request and nothing else.
    void onlyTheOneRequestIsAnswered_data()
    {
        const QByteArray request = SingleInstance::frontRequest();
        QByteArray changed = request;
        // Same length as the request, with the byte before the last one changed, so only the exact
        // bytes may pass.
        changed[changed.size() - 2] = '2';
        QTest::addColumn<QByteArrayList>("pieces");  // written one after the other
        QTest::addColumn<bool>("answered");
        QTest::newRow("the request") << QByteArrayList{request} << true;
        // Split after 5 bytes, the request arrives in two reads and has to be joined before it is
        // checked.
        QTest::newRow("the request in two pieces")
            << QByteArrayList{request.left(5), request.mid(5)} << true;
        QTest::newRow("another request") << QByteArrayList{changed} << false;
        // A valid request with anything after it is refused as a whole.
        QTest::newRow("the request and more") << QByteArrayList{request + "raise\n"} << false;
        // 65536 bytes with no newline, to be refused and not answered.
        QTest::newRow("a flood") << QByteArrayList{QByteArray(1 << 16, 'q')} << false;
        QTest::newRow("an empty line") << QByteArrayList{"\n"} << false;
    }
    void onlyTheOneRequestIsAnswered()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(bool, answered);
        const QString one = folder("one");
        RunningProgram first(one, runtime->path());
        QCOMPARE(first.started, Start::Listening);

        QLocalSocket client;
        QByteArray reply;
        // Replies are gathered on readyRead while the test waits below.
        connect(&client, &QLocalSocket::readyRead, this, [&] { reply += client.readAll(); });
        client.connectToServer(SingleInstance::socketPathFor(one, runtime->path()));
        QVERIFY(client.waitForConnected(5000));
        for (const QByteArray &piece : pieces) {
            client.write(piece);
            client.flush();
            QTest::qWait(20);  // lets a piece arrive on its own
        }
        // Either way the program closes the connection: after its answer, or
        // at once without one.
        QVERIFY(client.state() == QLocalSocket::UnconnectedState ||
                client.waitForDisconnected(SingleInstance::AnswerTimeoutMs));
        // Any byte back counts as an answer, and the front count has to agree: one when answered,
        // none otherwise.
        QCOMPARE(!reply.isEmpty(), answered);
        QTRY_COMPARE(first.fronts.load(), answered ? 1 : 0);
    }

    void noPrivatePlaceRunsAlone_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("others may enter the runtime folder") << "open";
        QTest::newRow("no runtime folder") << "missing";
        QTest::newRow("a path too long for a socket") << "long";
    }
    void noPrivatePlaceRunsAlone()
    {
        QFETCH(QString, why);
        QString place = runtime->path();
        // Group and others get read and search rights on the runtime folder, so it is no longer
        // private.
        if (why == "open")
            QVERIFY(QFile::setPermissions(place, QFile::permissions(place) | QFile::ReadGroup |
                                                     QFile::ExeGroup | QFile::ReadOther |
                                                     QFile::ExeOther));
        else if (why == "missing")
            place += "/gone";
        else
            QVERIFY(QDir(place).mkpath(place += '/' + QString(90, 'r')));
        SingleInstance instance(folder("one"), place);
        // Without a private place the socket path is empty already before start.
        QVERIFY(instance.socketPath().isEmpty());
        // The start has to warn about the missing private runtime folder; ignoreMessage also fails
        // the test when that warning is not printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no private runtime folder"));
        // Alone means the program runs, but without listening for later starts.
        QCOMPARE(instance.start(), Start::Alone);
        QVERIFY(!instance.isListening());
    }

    void frontRequestRestoresTheWindowAndRaisesItsDialog()
    {
        QWidget main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The main window is minimized and its window-modal dialog stays open, while another
        // window holds activation.
        main.showMinimized();
        QDialog dialog(&main);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.show();
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(elsewhere.isActiveWindow());

        // The front request has to restore the main window and activate the dialog, which blocks
        // it, rather than the main window.
        bringProgramToFront(&main);
        QVERIFY(!main.isMinimized());
        QTRY_VERIFY(dialog.isActiveWindow());
    }

    // The program itself, started as a user would, on one folder and on two.
    void realProgramsOnOneFolderAndOnTwo()
    {
        const QString one = folder("one");
        const QString two = folder("two");
        QList<std::shared_ptr<QProcess>> started;
        // Each process runs offscreen with the test's runtime folder as XDG_RUNTIME_DIR, so its
        // socket is where socketPathFor looks; its output is discarded. Each process is kept in
        // started for the guard below.
        auto run = [&](const QString &dir) {
            auto program = std::make_shared<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("XDG_RUNTIME_DIR", runtime->path());
            program->setProcessEnvironment(env);
            program->setStandardOutputFile(QProcess::nullDevice());
            program->setStandardErrorFile(QProcess::nullDevice());
            program->start(QStringLiteral(QV_PROGRAM), {"--dir", dir});
            started.append(program);
            return program;
        };
        // Kills and waits for every started process when the test returns, a failed check
        // included.
        auto cleanup = qScopeGuard([&] {
            for (const auto &program : started) {
                program->kill();
                program->waitForFinished();
            }
        });
        // Whether program, while it runs, answers for dir. A program needs a
        // while to start on a busy machine: give it a minute.
        auto answersFor = [&](const QString &dir, QProcess &program) {
            const QString path = SingleInstance::socketPathFor(dir, runtime->path());
            const QDeadlineTimer deadline(60000);
            // askToFront is tried every 100 ms until it succeeds, the minute passes or the process
            // stops, and a stopped process gives false at once.
            while (!deadline.hasExpired() && program.state() != QProcess::NotRunning) {
                if (SingleInstance::askToFront(path))
                    return true;
                QTest::qWait(100);
            }
            return false;
        };

        const auto first = run(one);
        QVERIFY(answersFor(one, *first));

        const auto second = run(one);
        // The second start on the same folder hands over and ends normally with code 0, while the
        // first keeps running.
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        const auto other = run(two);
        // Another folder has a socket of its own, so its program runs and answers beside the
        // first.
        QVERIFY(answersFor(two, *other));
        QCOMPARE(first->state(), QProcess::Running);

        // Killed, the first leaves its socket; the next start runs all the same.
        first->kill();
        QVERIFY(first->waitForFinished(60000));
        // The kill leaves the socket file behind, the stale case of
        // aSocketNobodyAnswersIsTakenOver, and the next start on one answers anyway.
        QVERIFY(QFile::exists(SingleInstance::socketPathFor(one, runtime->path())));
        const auto next = run(one);
        QVERIFY(answersFor(one, *next));
        QCOMPARE(other->state(), QProcess::Running);
    }
};

QTEST_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
