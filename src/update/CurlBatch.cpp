// Batches of downloads over libcurl's multi interface, driven from the event
// loop of the calling thread: curl names the sockets it waits on and when it
// wants to be called again, socket notifiers and a timer call it back.
#include "update/CurlBatch.h"

#include "update/CurlTransfer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

namespace qv {

namespace curlx {

// The multi handle with its connection cache, the easy handles of its
// transfers, and the watches on curl's sockets. It lives as long as the
// downloader, so that curl's idea of which sockets are watched stays true
// from one batch to the next.
class MultiDriver {
public:
    MultiDriver()
    {
        m_multi = curl_multi_init();
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &MultiDriver::onSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &MultiDriver::onTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }
    ~MultiDriver()
    {
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
        for (CURL *easy : m_easy)
            curl_easy_cleanup(easy);
        curl_multi_cleanup(m_multi);
    }
    Q_DISABLE_COPY_MOVE(MultiDriver)

    bool isValid() const { return m_multi != nullptr; }
    CURLM *handle() const { return m_multi; }

    // The index-th easy handle, made on first use.
    CURL *easy(int index)
    {
        while (int(m_easy.size()) <= index)
            m_easy.push_back(curl_easy_init());
        return m_easy[size_t(index)];
    }

    void limitConnections(int connections, int streams)
    {
        curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(connections));
        curl_multi_setopt(m_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(connections));
        curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, long(connections));
        curl_multi_setopt(m_multi, CURLMOPT_MAX_CONCURRENT_STREAMS, long(streams));
    }

    // Called after every piece of curl's work while a batch runs.
    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

    // Lets curl start the transfers just added now rather than at its timer,
    // which would cost a turn of the event loop per file.
    void kick()
    {
        int running = 0;
        curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        static_cast<MultiDriver *>(self)->watch(socket, what);
        return 0;
    }

    static int onTimer(CURLM *, long timeoutMs, void *self)
    {
        // curl must not be called back from inside its own callback: the
        // timer does it, at once for a time-out of 0.
        QTimer &timer = static_cast<MultiDriver *>(self)->m_timer;
        if (timeoutMs < 0)
            timer.stop();
        else
            timer.start(int(std::min<long>(timeoutMs, 60000)));
        return 0;
    }

    void watch(curl_socket_t socket, int what)
    {
        // A socket curl stops watching keeps its (disabled) notifiers: a
        // later socket of the same number takes them over, and a notifier is
        // never deleted inside its own signal.
        Watch &w = m_watches[socket];
        if (!w.read) {
            w.read = std::make_unique<QSocketNotifier>(qintptr(socket), QSocketNotifier::Read);
            w.write = std::make_unique<QSocketNotifier>(qintptr(socket), QSocketNotifier::Write);
            QObject::connect(w.read.get(), &QSocketNotifier::activated,
                             [this, socket] { act(socket, CURL_CSELECT_IN); });
            QObject::connect(w.write.get(), &QSocketNotifier::activated,
                             [this, socket] { act(socket, CURL_CSELECT_OUT); });
        }
        const bool remove = what == CURL_POLL_REMOVE;
        w.read->setEnabled(!remove && (what & CURL_POLL_IN));
        w.write->setEnabled(!remove && (what & CURL_POLL_OUT));
    }

    void act(curl_socket_t socket, int events)
    {
        int running = 0;
        curl_multi_socket_action(m_multi, socket, events, &running);
        if (m_listener)
            m_listener();
    }

    CURLM *m_multi = nullptr;
    std::vector<CURL *> m_easy;
    std::unordered_map<curl_socket_t, Watch> m_watches;
    QTimer m_timer;
    std::function<void()> m_listener;
};

}  // namespace curlx

CurlDownloader::Impl::Impl()
{
    curlx::initCurlOnce();
    curl = curl_easy_init();
}

CurlDownloader::Impl::~Impl()
{
    multi.reset();
    if (curl)
        curl_easy_cleanup(curl);
}

// One fetchAll: its jobs, the transfers running, the tries waiting.
//
// A transfer takes a slot. At first there are as many slots as connections;
// once a transfer has come over HTTP/2, the server is known to take many
// requests at once on one connection, and the batch keeps up to maxStreams
// going (curl holds back any the server's own stream limit has no room for).
class CurlDownloader::Batch {
public:
    Batch(const Options &options, curlx::MultiDriver &driver, const QList<DownloadJob> &jobs,
          int connections, const Finished &finished, const StopRequested &stopRequested)
        : m_options(options), m_driver(driver), m_jobs(jobs),
          m_slots(size_t(std::max(connections, options.maxStreams))), m_inFlightLimit(connections),
          m_finished(finished), m_stopRequested(stopRequested)
    {
        for (size_t i = 0; i < m_slots.size(); ++i)
            m_slots[i].index = int(i);
        m_driver.limitConnections(connections, options.maxStreams);
    }
    ~Batch()
    {
        m_driver.setListener(nullptr);
        abortTransfers();
    }
    Q_DISABLE_COPY_MOVE(Batch)

    void run()
    {
        m_clock.start();
        m_continue.setSingleShot(true);
        m_continue.setInterval(0);
        QObject::connect(&m_continue, &QTimer::timeout, [this] { work(); });
        m_driver.setListener([this] { work(); });
        // Retries fall due and stops are seen even while no socket stirs.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [this] { work(); });
        tick.start(StopCheckMs);
        work();
        if (!m_ended)
            m_loop.exec();
    }

private:
    static constexpr int StopCheckMs = 20;

    struct Slot {
        int index = 0;
        CURL *easy = nullptr;  // made at the slot's first transfer
        bool busy = false;
        qsizetype job = -1;
        int attempt = 0;
        std::unique_ptr<curlx::PartFile> file;
        curlx::Sink sink;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };
    struct Retry {
        qsizetype job;
        int attempt;
        qint64 dueMs;
    };
    struct Done {
        qsizetype job;
        DownloadResult result;
    };

    // Everything that follows a piece of curl's work (or a tick): finished
    // transfers judged, free connections given the next jobs, the caller
    // told, the stop looked for. One pass, then back to the event loop: on a
    // fast server the transfers would otherwise keep the window from turning.
    void work()
    {
        if (m_ended)
            return;
        if (m_working) {
            m_again = true;  // a caller's callback ran the event loop
            return;
        }
        m_working = true;
        m_again = false;
        collect();
        if (fill()) {
            m_driver.kick();
            collect();  // transfers that ended at once
            // Their connections want the next jobs: after the event loop turned.
            m_again = m_again || canStart();
        }
        report();
        if (m_stopRequested && m_stopRequested()) {
            abortTransfers();
            end();
        } else if (m_reported == m_jobs.size()) {
            end();
        }
        m_working = false;
        if (m_again && !m_ended)
            m_continue.start();
    }

    void collect()
    {
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(m_driver.handle(), &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            CURL *easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            char *data = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &data);
            Slot *slot = reinterpret_cast<Slot *>(data);
            if (!slot || !slot->busy)
                continue;
            const curlx::Outcome outcome = curlx::finishTransfer(
                easy, code, m_jobs.at(slot->job).url, slot->sink, *slot->file, slot->errorBuffer);
            noteHttpVersion(easy);
            curl_multi_remove_handle(m_driver.handle(), easy);
            slot->file.reset();
            slot->busy = false;
            --m_inFlight;
            if (!outcome.result.ok && outcome.transient && slot->attempt < m_options.retries) {
                const int next = slot->attempt + 1;
                m_retries.append({slot->job, next, m_clock.elapsed() + m_options.retryDelayMs * next});
            } else {
                m_done.append({slot->job, outcome.result});
            }
        }
    }

    // A transfer over HTTP/2 opens the batch to many at once, all on one
    // connection: a server that allows fewer streams than maxStreams gets no
    // more connections to make up for it, and curl holds back the rest.
    void noteHttpVersion(CURL *easy)
    {
        long version = 0;
        if (m_multiplexed || curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version) != CURLE_OK ||
            version < long(CURL_HTTP_VERSION_2_0))
            return;
        m_multiplexed = true;
        m_inFlightLimit = std::max(m_inFlightLimit, m_options.maxStreams);
        m_driver.limitConnections(1, m_options.maxStreams);
    }

    // The next job for a free slot: a retry that is due, else the next job
    // never tried.
    bool nextJob(qsizetype &job, int &attempt)
    {
        const qint64 now = m_clock.elapsed();
        for (qsizetype i = 0; i < m_retries.size(); ++i) {
            if (m_retries.at(i).dueMs <= now) {
                job = m_retries.at(i).job;
                attempt = m_retries.at(i).attempt;
                m_retries.removeAt(i);
                return true;
            }
        }
        if (m_next >= m_jobs.size())
            return false;
        job = m_next++;
        attempt = 0;
        return true;
    }

    // A free slot and a job for it.
    bool canStart() const
    {
        if (m_inFlight >= m_inFlightLimit)
            return false;
        const qint64 now = m_clock.elapsed();
        return m_next < m_jobs.size() ||
               std::any_of(m_retries.begin(), m_retries.end(),
                           [now](const Retry &retry) { return retry.dueMs <= now; });
    }

    // True when a transfer was started.
    bool fill()
    {
        bool started = false;
        for (Slot &slot : m_slots) {
            if (m_inFlight >= m_inFlightLimit)
                break;
            if (slot.busy)
                continue;
            qsizetype job;
            int attempt;
            while (!slot.busy && nextJob(job, attempt))
                start(slot, job, attempt);
            if (!slot.busy)
                break;  // nothing is left to start
            started = true;
        }
        return started;
    }

    void start(Slot &slot, qsizetype job, int attempt)
    {
        const DownloadJob &target = m_jobs.at(job);
        slot.file = std::make_unique<curlx::PartFile>(target.path);
        if (!slot.file->open()) {
            m_done.append({job, curlx::failedBeforeTransfer(target.url, slot.file->error(),
                                                            slot.file->errorString())});
            slot.file.reset();
            return;
        }
        if (!slot.easy)
            slot.easy = m_driver.easy(slot.index);
        slot.sink = curlx::Sink{};
        slot.sink.start(slot.file->device(), target.maxBytes, m_options.stallMs);
        curl_easy_reset(slot.easy);
        const QByteArray address = encodedUrl(target.url);
        curlx::setTransferOptions(slot.easy, address, m_options, slot.sink, slot.errorBuffer);
        curl_easy_setopt(slot.easy, CURLOPT_PRIVATE, reinterpret_cast<char *>(&slot));
        // Over TLS the server says at the handshake whether it speaks HTTP/2:
        // wait for that, then share its connection's streams rather than open
        // more. Plain HTTP is 1.1, and waiting would only hold the other
        // transfers until the first answer.
        if (address.startsWith("https:"))
            curl_easy_setopt(slot.easy, CURLOPT_PIPEWAIT, 1L);
        slot.job = job;
        slot.attempt = attempt;
        if (curl_multi_add_handle(m_driver.handle(), slot.easy) != CURLM_OK) {
            slot.file.reset();
            m_done.append({job, curlx::failedBeforeTransfer(
                                    target.url, DownloadFailure::Other,
                                    QStringLiteral("libcurl refused the transfer"))});
            return;
        }
        slot.busy = true;
        ++m_inFlight;
    }

    void report()
    {
        while (!m_done.isEmpty()) {
            const Done done = m_done.takeFirst();
            ++m_reported;
            if (m_finished)
                m_finished(done.job, done.result);
        }
    }

    // Ends every transfer still running; its part file goes with it.
    void abortTransfers()
    {
        for (Slot &slot : m_slots) {
            if (!slot.busy)
                continue;
            curl_multi_remove_handle(m_driver.handle(), slot.easy);
            slot.file.reset();
            slot.busy = false;
        }
        m_inFlight = 0;
        m_retries.clear();
        m_next = m_jobs.size();
    }

    void end()
    {
        m_ended = true;
        m_loop.quit();
    }

    const Options &m_options;
    curlx::MultiDriver &m_driver;
    const QList<DownloadJob> &m_jobs;
    std::vector<Slot> m_slots;
    int m_inFlightLimit;
    int m_inFlight = 0;
    bool m_multiplexed = false;
    const Finished &m_finished;
    const StopRequested &m_stopRequested;
    QList<Retry> m_retries;
    QList<Done> m_done;
    qsizetype m_next = 0;
    qsizetype m_reported = 0;
    QElapsedTimer m_clock;
    QEventLoop m_loop;
    QTimer m_continue;  // the next pass, after the event loop has turned
    bool m_working = false;
    bool m_again = false;
    bool m_ended = false;
};

void CurlDownloader::fetchAll(const QList<DownloadJob> &jobs, int connections,
                              const Finished &finished, const StopRequested &stopRequested)
{
    if (jobs.isEmpty())
        return;
    if (!d->multi)
        d->multi = std::make_unique<curlx::MultiDriver>();
    if (!d->multi->isValid()) {
        const QString error = QStringLiteral("libcurl could not be initialised");
        for (qsizetype i = 0; i < jobs.size() && !(stopRequested && stopRequested()); ++i) {
            if (finished)
                finished(i,
                         curlx::failedBeforeTransfer(jobs.at(i).url, DownloadFailure::Other, error));
        }
        return;
    }
    Batch batch(m_options, *d->multi, jobs, std::clamp(connections, 1, MaxConnections), finished,
                stopRequested);
    batch.run();
}

}  // namespace qv
