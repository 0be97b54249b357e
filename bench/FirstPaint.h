#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <unistd.h>  // sysconf

#include <cstdio>
#include <ctime>
#include <functional>

namespace qv::bench {

// A process's own report of its first paint, for a benchmark that started it:
// once the widget that watched() names has received its first paint event
// and that paint is done, one line "<monotonic clock in ns> <resident bytes>"
// goes to stdout and the program ends as it always ends, so that what it
// still does after its first paint (keeping a copy of its list) is done.
class FirstPaintReport final : public QObject {
public:
    explicit FirstPaintReport(std::function<QObject *()> watched) : m_watched(std::move(watched))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!m_reported && event->type() == QEvent::Paint && object == m_watched()) {
            m_reported = true;
            QTimer::singleShot(0, [] { report(); });  // after this paint
        }
        return false;
    }

private:
    static void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            long long size = 0;
            if (std::fscanf(statm, "%lld %lld", &size, &pages) != 2)
                pages = 0;
            std::fclose(statm);
        }
        std::printf("%lld %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    pages * sysconf(_SC_PAGESIZE));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    std::function<QObject *()> m_watched;
    bool m_reported = false;
};

}  // namespace qv::bench
