#pragma once

// Folders on file systems of their own, for the failures of a full disk and
// of a read-only folder: small tmpfs mounts in a mount namespace that only
// this test process sees, so the machine's mounts are never touched. Where
// the kernel refuses (no privilege, no user namespaces), isValid() is false
// and the test falls back (see FileSizeLimit).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qv::test {

namespace detail {
inline bool writeProcFile(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
}  // namespace detail

// Moves the process into a mount namespace of its own, once. Call it from
// initTestCase, while the process has a single thread: a user namespace,
// needed when the process may not mount, cannot be entered by one with more.
inline bool enterPrivateMounts()
{
    static const bool entered = [] {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        bool ok = ::unshare(CLONE_NEWNS) == 0;
        if (!ok && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            ok = detail::writeProcFile("/proc/self/setgroups", "deny") &&
                 detail::writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") &&
                 detail::writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1");
        }
        // Mounts made here must never reach the machine's namespace.
        return ok && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return entered;
}

// A temporary folder with a tmpfs of sizeBytes mounted on it, read-only when
// asked. Unmounted before the folder is removed.
class MountedFolder {
public:
    MountedFolder(qint64 sizeBytes, bool readOnly)
    {
        if (!m_dir.isValid() || !enterPrivateMounts())
            return;
        const QByteArray options = "size=" + QByteArray::number(sizeBytes);
        const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", flags,
                            options.constData()) == 0;
    }
    ~MountedFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    MountedFolder(const MountedFolder &) = delete;
    MountedFolder &operator=(const MountedFolder &) = delete;

    bool isValid() const { return m_mounted; }
    // What was written stays; nothing more can be.
    bool remountReadOnly()
    {
        return m_mounted && ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                                    MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// An existing file made read-only, for root too, by binding it read-only
// over itself in this process's mount namespace, for as long as the object
// lives.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString &path) : m_path(QFile::encodeName(path))
    {
        if (!enterPrivateMounts() ||
            ::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_bound = true;
        m_readOnly = ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                             nullptr) == 0;
    }
    ~ReadOnlyFile()
    {
        if (m_bound)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    bool isValid() const { return m_readOnly; }

private:
    QByteArray m_path;
    bool m_bound = false;
    bool m_readOnly = false;
};

// The kernel's limit on the size of any file this process writes, for as
// long as the object lives: a write past it fails (EFBIG) as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // fail the write, do not kill
        const rlimit limit{bytes, m_old.rlim_max};
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isValid() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

}  // namespace qv::test
