// SafeFs on Unix: locks between processes, other processes writing a file,
// events of folders and requests to stop.
#include "safefs.h"
#include "safefs_unix.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace SafeFsUnix;

qintptr SafeFs::tryLock(const QString &path, bool create, FsError &error)
{
    const QByteArray name = QFile::encodeName(path);
    // A folder is opened as one; a lock file of our own is made on demand.
    // Never waiting on a pipe someone put at the name.
    const int fd = create
        ? ::open(name.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600)
        : ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error.set(errno);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error.set(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

void SafeFs::unlock(qintptr handle)
{
    if (handle >= 0)
        ::close(int(handle)); // ends the lock
}

SafeFs::LockHolder SafeFs::lockHolder(const QString &path)
{
#ifdef Q_OS_LINUX
    // /proc/locks names each lock's process and file: "1: FLOCK ADVISORY
    // WRITE 1234 08:01:5678 0 EOF", the device in hexadecimal.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return LockHolder();
    const QByteArray file = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(qulonglong(st.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return LockHolder();
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(5) != file)
            continue;
        const QByteArray pid = fields.at(4);
        QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
        const QString program = name.open(QIODevice::ReadOnly)
            ? QString::fromLocal8Bit(name.readAll().trimmed())
            : QString();
        return {program, QString::fromLatin1(pid)};
    }
#else
    Q_UNUSED(path);
#endif
    return LockHolder();
}

bool SafeFs::isBusy(const FsError &error)
{
    return error.code == EWOULDBLOCK || error.code == EAGAIN || error.code == EINTR;
}

#ifdef Q_OS_LINUX
// The whole of a file of /proc into buffer, by one read loop, and its size;
// -1 where it cannot be read. A NUL ends the text.
static int readProcFile(const QByteArray &path, QByteArray *buffer)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int size = 0;
    for (;;) {
        if (buffer->size() - size < 4096)
            buffer->resize(qMax(2 * buffer->size(), 65536));
        const ssize_t got = ::read(fd, buffer->data() + size, size_t(buffer->size() - size - 1));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += int(got);
    }
    ::close(fd);
    buffer->data()[size] = '\0';
    return size;
}

// One of the process's descriptors leads to the file and was opened for
// writing.
static bool descriptorWrites(const QByteArray &process, const struct stat &file, QByteArray *buffer)
{
    DIR *descriptors = ::opendir((process + "/fd").constData());
    if (!descriptors)
        return false;
    bool writing = false;
    while (const struct dirent *descriptor = ::readdir(descriptors)) {
        struct stat open;
        if (descriptor->d_name[0] == '.'
            || ::fstatat(::dirfd(descriptors), descriptor->d_name, &open, 0) != 0
            || open.st_ino != file.st_ino || open.st_dev != file.st_dev)
            continue;
        const int size = readProcFile(process + "/fdinfo/" + descriptor->d_name, buffer);
        const char *flags = size > 0 ? std::strstr(buffer->constData(), "flags:") : nullptr;
        if (flags && (std::strtoul(flags + 6, nullptr, 8) & O_ACCMODE) != O_RDONLY) {
            writing = true;
            break;
        }
    }
    ::closedir(descriptors);
    return writing;
}

// After a mapping's permissions in /proc/PID/maps: " offset major:minor
// inode", the first three in hex.
static bool mapsFile(const char *fields, const struct stat &file)
{
    char *at = nullptr;
    std::strtoull(fields, &at, 16);
    const unsigned long deviceMajor = std::strtoul(at, &at, 16);
    if (*at != ':')
        return false;
    const unsigned long deviceMinor = std::strtoul(at + 1, &at, 16);
    const unsigned long long inode = std::strtoull(at, &at, 10);
    return deviceMajor == major(file.st_dev) && deviceMinor == minor(file.st_dev)
        && inode == file.st_ino;
}

// The process maps the file writable and shared ("rw-s"): what it writes
// there reaches the file, even once no descriptor of it is left open. Each
// line is "start-end perms offset major:minor inode path"; the text is
// searched for the rare 's' of shared permissions rather than line by line,
// several times faster on processes of thousands of mappings.
static bool mappingWrites(const QByteArray &process, const struct stat &file, QByteArray *buffer)
{
    const int size = readProcFile(process + "/maps", buffer);
    const char *const text = buffer->constData();
    const char *const end = text + qMax(size, 0);
    for (const char *s = text + qMin(4, qMax(size, 0)); s < end; ++s) {
        s = static_cast<const char *>(std::memchr(s, 's', size_t(end - s)));
        if (!s)
            break;
        if (s[1] != ' ' || s[-2] != 'w' || s[-4] != ' ')
            continue;
        // Before the permissions, only the addresses: not a path's letters.
        const char *at = s - 4;
        while (at > text && (std::isxdigit(uchar(at[-1])) || at[-1] == '-'))
            --at;
        if ((at == text || at[-1] == '\n') && mapsFile(s + 1, file))
            return true;
    }
    return false;
}
#endif

bool SafeFs::isOpenForWriting(const QString &path)
{
#ifdef Q_OS_LINUX
    struct stat file;
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    // Every process this one may look into: /proc tells which file each
    // descriptor leads to and how it was opened, and which files each maps.
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return false;
    QByteArray buffer; // one for every file read
    bool writing = false;
    while (const struct dirent *process = ::readdir(processes)) {
        if (process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        const QByteArray processDir = QByteArray("/proc/") + process->d_name;
        writing = descriptorWrites(processDir, file, &buffer)
            || mappingWrites(processDir, file, &buffer);
        if (writing)
            break;
    }
    ::closedir(processes);
    return writing;
#else
    Q_UNUSED(path);
    return false;
#endif
}

int SafeFs::openFolderEvents()
{
#ifdef Q_OS_LINUX
    return ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
#else
    return -1;
#endif
}

int SafeFs::watchFolder(int events, const QString &dirPath)
{
#ifdef Q_OS_LINUX
    return ::inotify_add_watch(events, QFile::encodeName(dirPath).constData(),
                               IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE
                                   | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
#else
    Q_UNUSED(events);
    Q_UNUSED(dirPath);
    return -1;
#endif
}

void SafeFs::unwatchFolder(int events, int folder)
{
#ifdef Q_OS_LINUX
    ::inotify_rm_watch(events, folder);
#else
    Q_UNUSED(events);
    Q_UNUSED(folder);
#endif
}

QVector<SafeFs::FolderEvent> SafeFs::readFolderEvents(int events)
{
    QVector<FolderEvent> folders;
#ifdef Q_OS_LINUX
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t size = ::read(events, buffer, sizeof buffer);
        if (size <= 0)
            break;
        for (ssize_t at = 0; at < size;) {
            struct inotify_event event;
            memcpy(&event, buffer + at, sizeof event);
            at += ssize_t(sizeof event) + ssize_t(event.len);
            // Gone from its name: removed (its watch ends, IN_IGNORED) or
            // moved away (still watched where it went).
            const bool gone
                = event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT);
            auto told = std::find_if(folders.begin(), folders.end(),
                                     [&](const FolderEvent &e) { return e.folder == event.wd; });
            if (told == folders.end())
                folders.append({event.wd, gone});
            else
                told->gone = told->gone || gone;
        }
    }
#else
    Q_UNUSED(events);
#endif
    return folders;
}

void SafeFs::closeFolderEvents(int events)
{
    if (events >= 0)
        ::close(events);
}

static int stopPipe[2] = {-1, -1};

static void askedToStop(int)
{
    const char byte = 0;
    const int saved = errno;
    // Only async-signal-safe calls here; a full pipe already says it.
    if (::write(stopPipe[1], &byte, 1) < 0) { }
    errno = saved;
}

int SafeFs::stopRequests()
{
    if (stopPipe[0] < 0 && ::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = askedToStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    return stopPipe[0];
}
