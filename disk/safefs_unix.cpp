// SafeFs on Unix: what stands at a name, and files opened and read by
// their names alone. The other system calls are in safefs_links_unix.cpp,
// safefs_copy_unix.cpp, safefs_trash_unix.cpp and safefs_process_unix.cpp.
#include "safefs_unix.h"
#include "safefs.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace SafeFsUnix;

// True where lstat succeeds, so a link is described itself and a link that leads nowhere still
// counts; the name is encoded with QFile::encodeName, as in every other call here.
bool SafeFsUnix::lstatPath(const QString &path, struct stat *st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// Compares device and inode of the entries themselves. False if either lstat fails, so two missing
// paths are never the same file.
bool SafeFsUnix::sameFileAt(const QByteArray &a, const QByteArray &b)
{
    struct stat sa, sb;
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// An empty path is refused before lstat. A link that leads nowhere still exists, since it is not
// followed.
bool SafeFs::exists(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && lstatPath(path, &st);
}

bool SafeFs::isSymLink(const QString &path)
{
    struct stat st;
    return lstatPath(path, &st) && S_ISLNK(st.st_mode);
}

bool SafeFs::isRegularFile(const QString &path)
{
    struct stat st;
    return lstatPath(path, &st) && S_ISREG(st.st_mode);
}

// Neither name is followed, so a link and the file it leads to differ here; leadToSameFile follows
// both.
bool SafeFs::sameFile(const QString &a, const QString &b)
{
    return sameFileAt(QFile::encodeName(a), QFile::encodeName(b));
}

// 48 bytes hold two 64-bit numbers of at most 20 digits and the colon, and the snprintf count sets
// the length: device 2049 and inode 42 give "2049:42".
QByteArray SafeFsUnix::identityFrom(qulonglong device, qulonglong inode)
{
    char text[48];
    return QByteArray(text, std::snprintf(text, sizeof text, "%llu:%llu", device, inode));
}

// A folder that cannot be opened yields an empty list, as an empty folder does.
QStringList SafeFs::entryNames(const QString &dirPath, QStringList *undecodable)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(dirPath).constData());
    if (!dir)
        return names;
    while (const struct dirent *entry = ::readdir(dir)) {
        // Skips ".", ".." and every hidden name alike.
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray bytes(entry->d_name);
        const QString name = QFile::decodeName(bytes);
        // A name whose bytes do not come back the same after decoding and encoding could not be
        // reached again through its QString. It goes to undecodable where that list is given, and
        // is dropped otherwise.
        if (QFile::encodeName(name) == bytes)
            names << name;
        else if (undecodable)
            *undecodable << name;
    }
    ::closedir(dir);
    return names;
}

// The path that the link at linkPath names, as the kernel reads it: a
// relative text is relative to the link's own folder, however that is
// spelled. Empty where no link stands there.
static QByteArray namedByLink(const QByteArray &linkPath)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(linkPath.constData(), text.data(), size_t(text.size()));
    // A text that fills the whole buffer may have been cut short, so it counts as a failure, as a
    // failing readlink does.
    if (size <= 0 || size >= text.size())
        return QByteArray();
    text.truncate(int(size));
    if (text.startsWith('/'))
        return text;
    // A relative text is joined to linkPath up to its last slash: "a/b/l" holding "x" gives
    // "a/b/x", while a bare "l" holding "x" gives "x", read from the current folder.
    const int slash = linkPath.lastIndexOf('/');
    return slash < 0 ? text : linkPath.left(slash + 1) + text;
}

// follow picks stat, which goes through links, over lstat. The result is empty where the call
// fails.
static QByteArray identityAt(const QByteArray &path, bool follow)
{
    struct stat st;
    if ((follow ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st)) != 0)
        return QByteArray();
    return identityFrom(st.st_dev, st.st_ino);
}

QByteArray SafeFs::identityOf(const QString &path, bool follow)
{
    return path.isEmpty() ? QByteArray() : identityAt(QFile::encodeName(path), follow);
}

#ifdef Q_OS_LINUX
// A stamp: size, the last write and the last change to the nanosecond, the
// birth ("-" where unknown), device and inode; the birth and inode tell a
// file from a later one that got the same inode.
static QByteArray stampOfStatx(const struct statx &sx)
{
    char stamp[200];
    char born[48] = "-";
    // The birth is set only where the file system filled it in, as stx_mask tells; otherwise "-"
    // stays.
    if (sx.stx_mask & STATX_BTIME)
        std::snprintf(born, sizeof born, "%lld.%u", qlonglong(sx.stx_btime.tv_sec),
                      unsigned(sx.stx_btime.tv_nsec));
    // tv_nsec is printed without padding. Size 12, a write at 5 s 7 ns, a change at 6 s 0 ns, no
    // birth, device 2049 and inode 42 give "12/5.7/6.0/-/2049:42".
    const int length = std::snprintf(
        stamp, sizeof stamp, "%lld/%lld.%u/%lld.%u/%s/%llu:%llu", qlonglong(sx.stx_size),
        qlonglong(sx.stx_mtime.tv_sec), unsigned(sx.stx_mtime.tv_nsec),
        qlonglong(sx.stx_ctime.tv_sec), unsigned(sx.stx_ctime.tv_nsec), born,
        qulonglong(makedev(sx.stx_dev_major, sx.stx_dev_minor)), qulonglong(sx.stx_ino));
    return QByteArray(stamp, length);
}

// The link count is asked for as well, because statAt reports it.
static const unsigned StatxWanted
    = STATX_TYPE | STATX_INO | STATX_BTIME | STATX_SIZE | STATX_NLINK | STATX_MTIME | STATX_CTIME;

QByteArray SafeFsUnix::stampOfDescriptor(int fd)
{
    struct statx sx;
    // The empty name with AT_EMPTY_PATH stats the descriptor itself, so the stamp is that of the
    // open file, whatever stands at its name now.
    return ::statx(fd, "", AT_EMPTY_PATH, StatxWanted, &sx) == 0 ? stampOfStatx(sx) : QByteArray();
}
#else
static QByteArray stampOfStat(const struct stat &st)
{
    // Whole seconds and no birth: the same file gives "12/5/6/2049:42" here, so a stamp from this
    // branch never equals a Linux one.
    return QByteArray::number(qint64(st.st_size)) + '/' + QByteArray::number(qint64(st.st_mtime))
        + '/' + QByteArray::number(qint64(st.st_ctime)) + '/' + identityFrom(st.st_dev, st.st_ino);
}

QByteArray SafeFsUnix::stampOfDescriptor(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? stampOfStat(st) : QByteArray();
}
#endif

#ifdef Q_OS_LINUX
// The file the link named `name` in the folder dirFd names, without following
// it further; a relative text is relative to that folder.
static QByteArray namedIdentityAt(int dirFd, const QByteArray &name)
{
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t size = ::readlinkat(dirFd, name.constData(), text.data(), size_t(text.size()));
    // The same rule as namedByLink: a full buffer or a failing readlinkat gives empty.
    if (size <= 0 || size >= text.size())
        return QByteArray();
    text.truncate(int(size));
    struct stat st;
    // fstatat reads a relative text from dirFd and ignores dirFd for an absolute one.
    // AT_SYMLINK_NOFOLLOW stops at a link that the text names.
    if (::fstatat(dirFd, text.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QByteArray();
    return identityFrom(st.st_dev, st.st_ino);
}

// One entry, named relative to the open folder dirFd (or a path from
// AT_FDCWD): one statx, two more calls for a link. The texts are formatted
// at once, as they were always written, so that records stay comparable.
static SafeFs::EntryStat statAt(int dirFd, const QByteArray &name)
{
    SafeFs::EntryStat result;
    struct statx sx;
    const unsigned wanted = StatxWanted;
    // Fails for a missing name, leaving exists false and every other field as constructed.
    if (::statx(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW, wanted, &sx) != 0)
        return result;
    result.exists = true;
    result.identity = identityFrom(makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino);
    result.namedIdentity = result.reachedIdentity = result.identity;
    result.links = qint64(sx.stx_nlink);
    result.isLink = S_ISLNK(sx.stx_mode);
    // Milliseconds from seconds and nanoseconds: 5 s and 7500000 ns give 5007. This is the entry's
    // own time, the link's own for a link.
    result.ownModifiedMsecs = qint64(sx.stx_mtime.tv_sec) * 1000 + sx.stx_mtime.tv_nsec / 1000000;
    // With AT_FDCWD, name is a whole path, so namedByLink resolves the text against the link's
    // folder. With an open folder, readlinkat and fstatat resolve it relative to dirFd.
    if (result.isLink)
        result.namedIdentity = dirFd == AT_FDCWD ? identityAt(namedByLink(name), false)
                                                 : namedIdentityAt(dirFd, name);
    // A link is a file, and is born, as what it points to.
    if (result.isLink && ::statx(dirFd, name.constData(), 0, wanted, &sx) != 0) {
        // A link that leads nowhere keeps exists and isLink true, while its reached identity is
        // emptied. isFile, size, times and stamp keep their defaults.
        result.reachedIdentity.clear();
        return result;
    }
    // From here sx describes what a link leads to, or the entry itself for anything else.
    const dev_t device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    if (result.isLink)
        result.reachedIdentity = identityFrom(device, sx.stx_ino);
    result.isFile = S_ISREG(sx.stx_mode);
    result.size = qint64(sx.stx_size);
    result.modifiedMsecs = qint64(sx.stx_mtime.tv_sec) * 1000 + sx.stx_mtime.tv_nsec / 1000000;
    result.stamp = stampOfStatx(sx);
    // birthKnown stays false where the file system gives no birth time.
    if (sx.stx_mask & STATX_BTIME) {
        result.birthKnown = true;
        result.birthMsecs = qint64(sx.stx_btime.tv_sec) * 1000 + sx.stx_btime.tv_nsec / 1000000;
    }
    return result;
}
#endif

// Returns one EntryStat per name, in the order of names, even where the folder or a name cannot be
// read.
QVector<SafeFs::EntryStat> SafeFs::statEntries(const QString &dirPath, const QStringList &names)
{
    QVector<EntryStat> stats;
    stats.reserve(names.size());
#ifdef Q_OS_LINUX
    // Names looked up in the open folder: the path to it is walked once.
    const int dirFd
        = ::open(QFile::encodeName(dirPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // If the folder could not be opened, each name gets a default EntryStat with exists false.
    for (const QString &name : names)
        stats.append(dirFd < 0 ? EntryStat() : statAt(dirFd, QFile::encodeName(name)));
    if (dirFd >= 0)
        ::close(dirFd);
#else
    // A slash is added only where dirPath lacks one, so "d/" and "d" both give "d/name".
    const QString folder
        = dirPath.endsWith(QLatin1Char('/')) ? dirPath : dirPath + QLatin1Char('/');
    for (const QString &name : names)
        stats.append(statEntry(folder + name));
#endif
    return stats;
}

SafeFs::EntryStat SafeFs::statEntry(const QString &path)
{
#ifdef Q_OS_LINUX
    return statAt(AT_FDCWD, QFile::encodeName(path));
#else
    EntryStat result;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // lstat comes first, so a link is described itself before the second stat follows it.
    if (::lstat(name.constData(), &st) != 0)
        return result;
    result.exists = true;
    result.identity = identityFrom(st.st_dev, st.st_ino);
    result.namedIdentity = result.reachedIdentity = result.identity;
    result.links = qint64(st.st_nlink);
    result.isLink = S_ISLNK(st.st_mode);
    // Whole seconds times 1000, since st_mtime has no fraction here. The birth is never filled in
    // this branch.
    result.ownModifiedMsecs = qint64(st.st_mtime) * 1000;
    if (result.isLink) {
        result.namedIdentity = identityAt(namedByLink(name), false);
        result.reachedIdentity = identityAt(name, true);
    }
    // A link that leads nowhere returns with reachedIdentity empty, because identityAt failed, and
    // with the target's fields unset.
    if (result.isLink && ::stat(name.constData(), &st) != 0)
        return result;
    result.isFile = S_ISREG(st.st_mode);
    result.size = qint64(st.st_size);
    result.modifiedMsecs = qint64(st.st_mtime) * 1000;
    result.stamp = stampOfStat(st);
    return result;
#endif
}

// Both paths are followed through links, unlike sameFile. A missing target on either side gives
// false.
bool SafeFs::leadToSameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// On success the descriptor belongs to the caller through *opened. On any failure it is closed
// here, and *opened and *endsInNewline are left untouched.
bool SafeFs::openForAppend(const QString &path, int *opened, bool *endsInNewline, FsError &error)
{
    // Without blocking: a pipe at the path would wait for a reader forever.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error.set(errno);
        return false;
    }
    struct stat st;
    // Where the file was cut meanwhile and nothing is read, it ends as an
    // empty one does.
    char last = '\n';
    // The type is checked on the open descriptor, so a pipe or device opened at the path is
    // refused as NotRegular.
    if (::fstat(fd, &st) != 0) {
        error.set(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error.setReason(FsError::NotRegular);
    } else if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) < 0) {
        error.set(errno);
    } else {
        *endsInNewline = last == '\n';
        *opened = fd;
        // A file ending in "ab\n" reads '\n' at size minus one and gives true. An empty file skips
        // pread and gives true as well.
        return true;
    }
    ::close(fd);
    return false;
}

bool SafeFs::standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

// A negative handle means no descriptor was taken, as after a failed openRegular.
SafeFs::OpenedFile::~OpenedFile()
{
    if (handle >= 0)
        ::close(int(handle));
}

// O_NOFOLLOW makes a link at the last name fail with ELOOP. O_NONBLOCK keeps open from waiting on
// a pipe, which fstat then refuses.
bool SafeFs::openRegular(const QString &path, OpenedFile *file, FsError &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ELOOP, a link at the name, is reported as EINVAL.
        error.set(errno == ELOOP ? EINVAL : errno);
        return false;
    }
    struct stat st;
    // A failing fstat or anything but a regular file is closed and reported as NotRegular.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error.setReason(FsError::NotRegular);
        return false;
    }
    file->handle = fd;
    file->path = path;
    file->identity = identityFrom(st.st_dev, st.st_ino);
    // The stamp comes from the descriptor, so it describes the file that was opened, and a later
    // stampOf on the same file can be compared with it.
    file->stamp = stampOfDescriptor(fd);
    file->size = qint64(st.st_size);
    return true;
}

QByteArray SafeFs::stampOf(const OpenedFile &file)
{
    return stampOfDescriptor(int(file.handle));
}

// Returns the bytes read, 0 at the end of the file, or -1 with errno. Short reads are passed on,
// not filled up.
qint64 SafeFs::readAt(const OpenedFile &file, char *buffer, qint64 size, qint64 offset)
{
    for (;;) {
        const ssize_t got = ::pread(int(file.handle), buffer, size_t(size), offset);
        // Only an interruption is retried, from the same offset, since pread does not move the
        // file position.
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int SafeFs::runOpened(const OpenedFile &file, const QStringList &arguments, FsError &error)
{
    // words owns the bytes that argv points into, so it must outlive the fexecve call.
    QVector<QByteArray> words;
    for (const QString &argument : arguments)
        words << QFile::encodeName(argument);
    QVector<char *> argv;
    for (QByteArray &word : words)
        argv << word.data();
    argv << nullptr;
    // Buffered output would be lost once the process image is replaced.
    fflush(stdout);
    fflush(stderr);
    // A script is read by its interpreter through /dev/fd/N, which must stay
    // open across the exec; a program does not need it.
    const int fd = int(file.handle);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) & ~FD_CLOEXEC);
    ::fexecve(fd, argv.data(), environ);
    // fexecve returns only on failure. The descriptor then gets close-on-exec back, so later
    // children do not inherit it.
    error.set(errno);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    return -1;
}

// The open folder at dirPath, or -1 with errno.
int SafeFsUnix::openFolder(const QString &dirPath)
{
    // O_DIRECTORY makes anything but a folder fail, with ENOTDIR.
    return ::open(QFile::encodeName(dirPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

SafeFs::FileRead SafeFs::readFileIn(const QString &dirPath, const QString &name, qint64 largest,
                                    QByteArray *content, FsError &error)
{
    const int dir = openFolder(dirPath);
    if (dir < 0) {
        // errno is kept before FsError::set. ENOENT, a missing folder, then tells Missing from
        // every other failure.
        const int openError = errno;
        error.set(openError);
        return openError == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    }
    const int fd = ::openat(dir, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Saved at once, because fstatat and close below may change errno.
    const int openError = errno;
    struct stat st;
    // Tells a name where nothing stands from one that stands but could not be opened. The check
    // does not follow a link.
    const bool present = fd >= 0
        || ::fstatat(dir, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dir);
    // Missing where nothing stands. ELOOP from O_NOFOLLOW means a link stands there, so the result
    // is NotRegular; anything else is Unreadable.
    if (fd < 0) {
        error.set(openError);
        return !present          ? FileRead::Missing
            : openError == ELOOP ? FileRead::NotRegular
                                 : FileRead::Unreadable;
    }
    FileRead read = FileRead::Read;
    // A folder, pipe or device at the name is refused as NotRegular, and a size past largest is
    // refused before anything is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        read = FileRead::NotRegular;
    else if (st.st_size > largest)
        read = FileRead::TooLarge;
    // content is cleared even where nothing is read, so the caller never sees bytes from an
    // earlier call.
    content->clear();
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // Reads 64 KiB at a time until the end of the file. With largest 100 and 80 bytes at fstat, a
    // file that grew to 110 fails once 80 + 30 passes 100, and content keeps the 80 bytes read
    // before.
    while (read == FileRead::Read) {
        const ssize_t got = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error.set(errno);
            read = FileRead::Unreadable;
        } else if (got == 0) {
            break;
        } else if (content->size() + got > largest) {
            read = FileRead::TooLarge; // it grew meanwhile
        } else {
            content->append(buffer.constData(), int(got));
        }
    }
    ::close(fd);
    return read;
}
