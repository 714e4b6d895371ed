#include "safefs.h"
#include "sha256.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

static bool lstatPath(const QString &path, struct stat *st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// The exchange is missing on this kernel or file system.
static bool cannotExchange(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Hard links are not to be had on this file system.
static bool noHardLinks(int error)
{
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP
        || error == ENOSYS || error == EMLINK;
}

static int exchangeNames(const QByteArray &a, const QByteArray &b)
{
#ifdef Q_OS_LINUX
    return ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
#else
    errno = ENOSYS;
    return -1;
#endif
}

QByteArray SafeFs::makeTemporaryLink(const QString &target, const QString &linkPath, FsError &error)
{
    const QByteArray text = QFile::encodeName(linkText(target, linkPath));
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray temp = QFile::encodeName(temporaryNameFor(linkPath));
        if (::symlink(text.constData(), temp.constData()) == 0)
            return temp;
        if (errno != EEXIST) {
            error.set(errno);
            return QByteArray();
        }
    }
    error.set(EEXIST);
    return QByteArray();
}

static bool isLinkAt(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

static bool sameFileAt(const QByteArray &a, const QByteArray &b)
{
    struct stat sa, sb;
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Removes our temporary link; whatever else stands under its name stays.
static void removeTemporaryLink(const QByteArray &temp)
{
    if (isLinkAt(temp))
        ::unlink(temp.constData());
}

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

bool SafeFs::sameFile(const QString &a, const QString &b)
{
    return sameFileAt(QFile::encodeName(a), QFile::encodeName(b));
}

static QByteArray identityFrom(qulonglong device, qulonglong inode)
{
    char text[48];
    return QByteArray(text, std::snprintf(text, sizeof text, "%llu:%llu", device, inode));
}

QStringList SafeFs::entryNames(const QString &dirPath, QStringList *undecodable)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(dirPath).constData());
    if (!dir)
        return names;
    while (const struct dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray bytes(entry->d_name);
        const QString name = QFile::decodeName(bytes);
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
    if (size <= 0 || size >= text.size())
        return QByteArray();
    text.truncate(int(size));
    if (text.startsWith('/'))
        return text;
    const int slash = linkPath.lastIndexOf('/');
    return slash < 0 ? text : linkPath.left(slash + 1) + text;
}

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
    if (sx.stx_mask & STATX_BTIME)
        std::snprintf(born, sizeof born, "%lld.%u", qlonglong(sx.stx_btime.tv_sec),
                      unsigned(sx.stx_btime.tv_nsec));
    const int length = std::snprintf(
        stamp, sizeof stamp, "%lld/%lld.%u/%lld.%u/%s/%llu:%llu", qlonglong(sx.stx_size),
        qlonglong(sx.stx_mtime.tv_sec), unsigned(sx.stx_mtime.tv_nsec),
        qlonglong(sx.stx_ctime.tv_sec), unsigned(sx.stx_ctime.tv_nsec), born,
        qulonglong(makedev(sx.stx_dev_major, sx.stx_dev_minor)), qulonglong(sx.stx_ino));
    return QByteArray(stamp, length);
}

static const unsigned StatxWanted
    = STATX_TYPE | STATX_INO | STATX_BTIME | STATX_SIZE | STATX_NLINK | STATX_MTIME | STATX_CTIME;

static QByteArray stampOfDescriptor(int fd)
{
    struct statx sx;
    return ::statx(fd, "", AT_EMPTY_PATH, StatxWanted, &sx) == 0 ? stampOfStatx(sx) : QByteArray();
}
#else
static QByteArray stampOfStat(const struct stat &st)
{
    return QByteArray::number(qint64(st.st_size)) + '/' + QByteArray::number(qint64(st.st_mtime))
        + '/' + QByteArray::number(qint64(st.st_ctime)) + '/' + identityFrom(st.st_dev, st.st_ino);
}

static QByteArray stampOfDescriptor(int fd)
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
    if (size <= 0 || size >= text.size())
        return QByteArray();
    text.truncate(int(size));
    struct stat st;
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
    if (::statx(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW, wanted, &sx) != 0)
        return result;
    result.exists = true;
    result.identity = identityFrom(makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino);
    result.namedIdentity = result.reachedIdentity = result.identity;
    result.links = qint64(sx.stx_nlink);
    result.isLink = S_ISLNK(sx.stx_mode);
    result.ownModifiedMsecs = qint64(sx.stx_mtime.tv_sec) * 1000 + sx.stx_mtime.tv_nsec / 1000000;
    if (result.isLink)
        result.namedIdentity = dirFd == AT_FDCWD ? identityAt(namedByLink(name), false)
                                                 : namedIdentityAt(dirFd, name);
    // A link is a file, and is born, as what it points to.
    if (result.isLink && ::statx(dirFd, name.constData(), 0, wanted, &sx) != 0) {
        result.reachedIdentity.clear();
        return result;
    }
    const dev_t device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    if (result.isLink)
        result.reachedIdentity = identityFrom(device, sx.stx_ino);
    result.isFile = S_ISREG(sx.stx_mode);
    result.size = qint64(sx.stx_size);
    result.modifiedMsecs = qint64(sx.stx_mtime.tv_sec) * 1000 + sx.stx_mtime.tv_nsec / 1000000;
    result.stamp = stampOfStatx(sx);
    if (sx.stx_mask & STATX_BTIME) {
        result.birthKnown = true;
        result.birthMsecs = qint64(sx.stx_btime.tv_sec) * 1000 + sx.stx_btime.tv_nsec / 1000000;
    }
    return result;
}
#endif

QVector<SafeFs::EntryStat> SafeFs::statEntries(const QString &dirPath, const QStringList &names)
{
    QVector<EntryStat> stats;
    stats.reserve(names.size());
#ifdef Q_OS_LINUX
    // Names looked up in the open folder: the path to it is walked once.
    const int dirFd
        = ::open(QFile::encodeName(dirPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const QString &name : names)
        stats.append(dirFd < 0 ? EntryStat() : statAt(dirFd, QFile::encodeName(name)));
    if (dirFd >= 0)
        ::close(dirFd);
#else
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
    if (::lstat(name.constData(), &st) != 0)
        return result;
    result.exists = true;
    result.identity = identityFrom(st.st_dev, st.st_ino);
    result.namedIdentity = result.reachedIdentity = result.identity;
    result.links = qint64(st.st_nlink);
    result.isLink = S_ISLNK(st.st_mode);
    result.ownModifiedMsecs = qint64(st.st_mtime) * 1000;
    if (result.isLink) {
        result.namedIdentity = identityAt(namedByLink(name), false);
        result.reachedIdentity = identityAt(name, true);
    }
    if (result.isLink && ::stat(name.constData(), &st) != 0)
        return result;
    result.isFile = S_ISREG(st.st_mode);
    result.size = qint64(st.st_size);
    result.modifiedMsecs = qint64(st.st_mtime) * 1000;
    result.stamp = stampOfStat(st);
    return result;
#endif
}

bool SafeFs::linkTargetIsExact(const QString &linkPath)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size
        = ::readlink(QFile::encodeName(linkPath).constData(), target.data(), target.size());
    if (size < 0 || size >= target.size())
        return false;
    target.truncate(int(size));
    return QFile::encodeName(QFile::decodeName(target)) == target;
}

QString SafeFs::linkTarget(const QString &linkPath)
{
    if (!isSymLink(linkPath))
        return QString();
    return QFileInfo(linkPath).symLinkTarget();
}

bool SafeFs::createLink(const QString &target, const QString &linkPath, FsError &error)
{
    // symlink(2) never replaces what stands at linkPath.
    if (::symlink(QFile::encodeName(linkText(target, linkPath)).constData(),
                  QFile::encodeName(linkPath).constData())
        == 0)
        return true;
    error.set(errno);
    return false;
}

bool SafeFs::pointLinkTo(const QString &target, const QString &linkPath, FsError &error)
{
    if (!exists(linkPath))
        return createLink(target, linkPath, error);
    if (!isSymLink(linkPath)) {
        error.set(EEXIST);
        return false;
    }
    const QByteArray link = QFile::encodeName(linkPath);
    const QByteArray temp = makeTemporaryLink(target, linkPath, error);
    if (temp.isEmpty())
        return false;
    if (exchangeNames(temp, link) == 0) {
        if (isLinkAt(temp)) {
            ::unlink(temp.constData());
            return true;
        }
        // Another program put something else at the name meanwhile: it goes
        // back where it was, and our link comes out again.
        exchangeNames(temp, link);
        removeTemporaryLink(temp);
        error.set(EEXIST);
        return false;
    }
    const int exchangeError = errno;
    if (cannotExchange(exchangeError)) {
        // No exchange here: check once more that a link stands at the name,
        // then rename over it, which also never leaves the name missing.
        if (isLinkAt(link) && ::rename(temp.constData(), link.constData()) == 0)
            return true;
        error.set(isLinkAt(link) ? errno : EEXIST);
    } else {
        error.set(exchangeError);
    }
    removeTemporaryLink(temp);
    return false;
}

bool SafeFs::linkInPlaceOf(const QString &path, const QString &asidePath, FsError &error)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray aside = QFile::encodeName(asidePath);
    if (!isRegularFile(path) || !sameFileAt(name, aside)) {
        error.set(EEXIST);
        return false;
    }
    const QByteArray temp = makeTemporaryLink(asidePath, path, error);
    if (temp.isEmpty())
        return false;
    bool done = false;
    if (exchangeNames(temp, name) == 0) {
        if (sameFileAt(temp, aside)) {
            ::unlink(temp.constData()); // a second name of the file set aside
            return true;
        }
        // Not the file we set aside: another program replaced it.
        exchangeNames(temp, name);
        error.set(EEXIST);
    } else if (cannotExchange(errno)) {
        done = sameFileAt(name, aside) && ::rename(temp.constData(), name.constData()) == 0;
        if (!done)
            error.set(sameFileAt(name, aside) ? errno : EEXIST);
    } else {
        error.set(errno);
    }
    removeTemporaryLink(temp);
    return done;
}

bool SafeFs::setAsideAsLink(const QString &path, const QString &asidePath, FsError &error)
{
    if (!isRegularFile(path)) {
        error.set(exists(path) ? EEXIST : ENOENT);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    const QByteArray aside = QFile::encodeName(asidePath);
    if (::link(name.constData(), aside.constData()) == 0) {
        if (linkInPlaceOf(path, asidePath, error))
            return true;
        // Undo the second name, but only while both names still hold the
        // same file; otherwise the aside name keeps the content.
        if (sameFileAt(name, aside))
            ::unlink(aside.constData());
        return false;
    }
    if (!noHardLinks(errno)) {
        error.set(errno);
        return false;
    }
    return setAsideByRenaming(path, asidePath, error);
}

bool SafeFs::addName(const QString &from, const QString &to, bool *unsupported, FsError &error)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        *unsupported = false;
        return true;
    }
    *unsupported = noHardLinks(errno);
    error.set(errno);
    return false;
}

bool SafeFs::removeNameIfSame(const QString &name, const QString &other, FsError &error)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (!sameFileAt(encoded, QFile::encodeName(other))) {
        error.set(EEXIST);
        return false;
    }
    if (::unlink(encoded.constData()) == 0)
        return true;
    error.set(errno);
    return false;
}

bool SafeFs::renameNoReplace(const QString &from, const QString &to, FsError &error)
{
    const QByteArray encodedFrom = QFile::encodeName(from);
    const QByteArray encodedTo = QFile::encodeName(to);
#ifdef Q_OS_LINUX
    if (::renameat2(AT_FDCWD, encodedFrom.constData(), AT_FDCWD, encodedTo.constData(),
                    RENAME_NOREPLACE)
        == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error.set(errno);
        return false;
    }
#endif
    // link(2) never replaces either; the old name goes once the new one is
    // there. A link at from is moved as a link.
    struct stat st;
    if (::lstat(encodedFrom.constData(), &st) != 0 || S_ISDIR(st.st_mode)) {
        error.set(S_ISDIR(st.st_mode) ? EISDIR : errno);
        return false;
    }
    if (::linkat(AT_FDCWD, encodedFrom.constData(), AT_FDCWD, encodedTo.constData(), 0) != 0) {
        error.set(errno);
        return false;
    }
    if (::unlink(encodedFrom.constData()) == 0)
        return true;
    error.set(errno);
    ::unlink(encodedTo.constData());
    return false;
}

bool SafeFs::leadToSameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// Writes all of data, through short writes and interruptions.
static bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Copies in to out, hashing what passes where sha is given, and flushes out
// to disk; errno tells why it failed.
static bool copyContents(int in, int out, const std::function<bool(qint64 copied)> &progress,
                         bool *cancelled, Sha256 *sha)
{
    qint64 copiedSoFar = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (sha)
            sha->addData(buffer.constData(), got);
        if (!writeAll(out, buffer.constData(), got))
            return false;
        copiedSoFar += got;
        if (progress && !progress(copiedSoFar)) {
            *cancelled = true;
            errno = ECANCELED;
            return false;
        }
    }
    return ::fsync(out) == 0;
}

// Flushes a directory's entries to disk, so that a new name survives a crash.
static void syncDirectoryOf(const QString &path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool SafeFs::copyToTemporary(const QString &source, const QString &besidePath, QString *temporary,
                             FsError &error, const std::function<bool(qint64 copied)> &progress,
                             bool *cancelled, QByteArray *sha256)
{
    bool stopped = false;
    if (cancelled)
        *cancelled = false;
    // Never waiting for a writer: a pipe at source is refused below.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        error.set(errno);
        return false;
    }
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        error.set(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(in);
        return false;
    }
    // As cp without -p: the permission bits through the umask (open()
    // applies it), never set-user-ID, set-group-ID or sticky, which a copy
    // made by root would otherwise turn into root's privileges.
    const mode_t mode = st.st_mode & 0777;
    QByteArray temp;
    int out = -1;
    for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
        temp = QFile::encodeName(temporaryNameFor(besidePath));
        out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        error.set(errno);
        ::close(in);
        return false;
    }
    Sha256 sha;
    const bool copied = copyContents(in, out, progress, &stopped, sha256 ? &sha : nullptr);
    if (copied && sha256)
        *sha256 = sha.result();
    if (cancelled)
        *cancelled = stopped;
    int copyError = errno;
    const bool closed = ::close(out) == 0;
    if (copied && !closed)
        copyError = errno;
    ::close(in);
    if (!copied || !closed) {
        ::unlink(temp.constData());
        error.set(copyError);
        return false;
    }
    *temporary = QFile::decodeName(temp);
    return true;
}

bool SafeFs::publishTemporary(const QString &temporary, const QString &destPath, bool *taken,
                              FsError &error)
{
    *taken = false;
    const QByteArray temp = QFile::encodeName(temporary);
    // The copy is whole: it gets its name, which link(2) never replaces.
    const QByteArray dest = QFile::encodeName(destPath);
    if (::link(temp.constData(), dest.constData()) == 0) {
        ::unlink(temp.constData());
        syncDirectoryOf(destPath);
        return true;
    }
    const int linkError = errno;
    if (linkError != EEXIST && noHardLinks(linkError)) {
        // No hard links here: a rename that refuses to replace instead.
        if (renameNoReplace(temporary, destPath, error)) {
            syncDirectoryOf(destPath);
            return true;
        }
        *taken = exists(destPath);
        return false;
    }
    *taken = linkError == EEXIST;
    error.set(linkError);
    return false;
}

void SafeFs::discardTemporary(const QString &temporary)
{
    if (isTemporaryName(QFileInfo(temporary).fileName()) && isRegularFile(temporary))
        ::unlink(QFile::encodeName(temporary).constData());
}

// Whether a name in the folder other than except is the file (dev, ino).
static bool hasOtherName(const QByteArray &dirPath, const QByteArray &except, dev_t device,
                         ino_t inode)
{
    DIR *dir = ::opendir(dirPath.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || name == except)
            continue;
        struct stat st;
        if (::lstat((dirPath + '/' + name).constData(), &st) == 0 && st.st_dev == device
            && st.st_ino == inode) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

int SafeFs::removeStaleTemporaries(const QString &dirPath, QStringList *trashed)
{
    const QDir dir(dirPath);
    // Only hidden names can be ours: the others are passed over as bytes,
    // so that a folder of many versions is looked through quickly.
    QStringList names;
    if (DIR *folder = ::opendir(QFile::encodeName(dirPath).constData())) {
        while (const struct dirent *entry = ::readdir(folder)) {
            if (entry->d_name[0] == '.' && std::strstr(entry->d_name, ".quillfen-"))
                names << QFile::decodeName(entry->d_name);
        }
        ::closedir(folder);
    }
    const qint64 minuteAgo = QDateTime::currentSecsSinceEpoch() - 60;
    int cleared = 0;
    for (const QString &fileName : names) {
        if (!isTemporaryName(fileName))
            continue;
        const QByteArray path = QFile::encodeName(dir.absoluteFilePath(fileName));
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || qint64(st.st_mtime) >= minuteAgo)
            continue;
        // A link of ours, or a second name of a copy that got its own: its
        // content stays under that name.
        const bool secondName = S_ISREG(st.st_mode) && st.st_nlink > 1
            && hasOtherName(QFile::encodeName(dir.absolutePath()), QFile::encodeName(fileName),
                            st.st_dev, st.st_ino);
        if ((S_ISLNK(st.st_mode) || secondName) && ::unlink(path.constData()) == 0) {
            ++cleared;
            continue;
        }
        if (!S_ISREG(st.st_mode) || secondName)
            continue;
        // Its only name: a copy cut short, or a file someone named so. Never
        // deleted, only moved where the user can still look at it.
        QString where;
        FsError error;
        if (moveToTrash(QFile::decodeName(path), &where, error)) {
            ++cleared;
            if (trashed)
                *trashed << fileName;
        }
    }
    return cleared;
}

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

QString SafeFs::lockHolder(const QString &path)
{
#ifdef Q_OS_LINUX
    // /proc/locks names each lock's process and file: "1: FLOCK ADVISORY
    // WRITE 1234 08:01:5678 0 EOF", the device in hexadecimal.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    const QByteArray file = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(qulonglong(st.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(5) != file)
            continue;
        const QByteArray pid = fields.at(4);
        QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
        const QString program = name.open(QIODevice::ReadOnly)
            ? QString::fromLocal8Bit(name.readAll().trimmed())
            : QString();
        return QCoreApplication::translate("SafeFs", "%1, process %2")
            .arg(program.isEmpty() ? QStringLiteral("?") : program, QString::fromLatin1(pid));
    }
#else
    Q_UNUSED(path);
#endif
    return QString();
}

bool SafeFs::isBusy(const FsError &error)
{
    return error.code == EWOULDBLOCK || error.code == EAGAIN || error.code == EINTR;
}

// A folder of the trash, made private where it is missing; never a link.
// Makes the trash folder at path where it is missing. On a shared file
// system (own) it counts only where it is ours and no one else may write
// it: another user could read, remove or forge what is put into theirs.
static bool makeTrashFolder(const QByteArray &path, bool own = false)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if (own && (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)))) {
        errno = EPERM;
        return false;
    }
    return true;
}

static bool onDevice(const QByteArray &path, dev_t device)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && st.st_dev == device;
}

// The trash for a file at its real place (every link on the way resolved)
// on that device: the user's own where it is on the same file system, else
// the top-directory trash of the mount the file is really on, so that the
// file is renamed in and never copied, and the desktop finds it there.
// *topDir is that mount's top directory, or empty for the user's trash.
static QByteArray trashFor(const QByteArray &file, dev_t device, QByteArray *topDir, FsError &error)
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QLatin1String("/.local/share");
    QDir().mkpath(data);
    const QByteArray home = QFile::encodeName(data + QLatin1String("/Trash"));
    // A home trash that cannot be made is a refusal, not a reason to put
    // the file somewhere the user would not look.
    if (!makeTrashFolder(home)) {
        error.set(errno);
        return QByteArray();
    }
    topDir->clear();
    if (onDevice(home, device))
        return home;
    // The mount point: the highest folder above the file on its device.
    QByteArray top = file.left(file.lastIndexOf('/'));
    for (;;) {
        const int slash = top.lastIndexOf('/');
        const QByteArray parent = slash > 0 ? top.left(slash) : QByteArray("/");
        if (parent == top || !onDevice(parent, device))
            break;
        top = parent;
    }
    if (top.isEmpty())
        top = "/";
    *topDir = top;
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::getuid());
    // A shared .Trash counts only where it is a real folder with the sticky
    // bit, so that no other user can plant one.
    struct stat shared;
    if (::lstat((base + "/.Trash").constData(), &shared) == 0 && S_ISDIR(shared.st_mode)
        && (shared.st_mode & S_ISVTX) && makeTrashFolder(base + "/.Trash/" + uid, true)
        && onDevice(base + "/.Trash/" + uid, device))
        return base + "/.Trash/" + uid;
    const QByteArray own = base + "/.Trash-" + uid;
    errno = 0;
    if (makeTrashFolder(own, true) && onDevice(own, device))
        return own;
    error.set(errno ? errno : EXDEV);
    return QByteArray();
}

void SafeFs::removeOrphanTrashInfo(const QByteArray &trash)
{
    DIR *dir = ::opendir((trash + "/info").constData());
    if (!dir)
        return;
    const qint64 minuteAgo = QDateTime::currentSecsSinceEpoch() - 60;
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.endsWith(".trashinfo") || name.size() <= int(qstrlen(".trashinfo")))
            continue;
        struct stat st;
        const QByteArray file = trash + "/files/" + name.left(name.size() - 10);
        const QByteArray info = trash + "/info/" + name;
        if (::lstat(file.constData(), &st) == 0 || errno != ENOENT)
            continue;
        // Claimed a minute ago or more by us, and the file never came.
        if (::lstat(info.constData(), &st) != 0 || !S_ISREG(st.st_mode)
            || qint64(st.st_mtime) >= minuteAgo || st.st_size > 65536)
            continue;
        QFile text(QFile::decodeName(info));
        if (text.open(QIODevice::ReadOnly)
            && text.readAll().split('\n').contains(QByteArray(TrashInfoMark)))
            ::unlink(info.constData());
    }
    ::closedir(dir);
}

bool SafeFs::moveToTrash(const QString &path, QString *trashedPath, FsError &error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray given = QFile::encodeName(absolute);
    // The folder as it really is, whatever links lead to it.
    const int slash = given.lastIndexOf('/');
    char *real = ::realpath(slash > 0 ? given.left(slash).constData() : "/", nullptr);
    if (!real) {
        error.set(errno);
        return false;
    }
    const QByteArray realDir(real);
    ::free(real);
    const QByteArray file = (realDir == "/" ? QByteArray() : realDir) + '/' + given.mid(slash + 1);
    struct stat st;
    if (::lstat(file.constData(), &st) != 0) {
        error.set(errno);
        return false;
    }
    QByteArray topDir;
    const QByteArray trash = trashFor(file, st.st_dev, &topDir, error);
    if (trash.isEmpty())
        return false;
    if (!makeTrashFolder(trash + "/files") || !makeTrashFolder(trash + "/info")) {
        error.set(errno);
        return false;
    }
    removeOrphanTrashInfo(trash);
    // A top directory's trash names the file relative to the top directory.
    const QByteArray recorded
        = topDir.isEmpty() ? file : file.mid(topDir == "/" ? 1 : topDir.size() + 1);
    const QByteArray info = trashInfo(recorded);
    const QString fileName = QFile::decodeName(given.mid(slash + 1));
    const QString source = QFile::decodeName(file);
    for (int n = 1; n < 100000; ++n) {
        const QByteArray name = QFile::encodeName(trashName(fileName, n));
        const QByteArray infoPath = trash + "/info/" + name + ".trashinfo";
        // The name is ours once its .trashinfo is made: no file manager
        // takes it meanwhile.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            error.set(errno);
            return false;
        }
        const bool written = writeAll(fd, info.constData(), info.size()) && ::fsync(fd) == 0;
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.constData());
            error.set(writeError);
            return false;
        }
        const QString destination = QFile::decodeName(trash + "/files/" + name);
        if (renameNoReplace(source, destination, error)) {
            syncDirectoryOf(destination);
            *trashedPath = destination;
            return true;
        }
        ::unlink(infoPath.constData());
        // files/ holds the name without its info: the next name is tried.
        if (error.code != EEXIST)
            return false;
    }
    error.set(EEXIST);
    return false;
}

int SafeFs::openForAppend(const QString &path, bool *endsInNewline, FsError &error)
{
    // Without blocking: a pipe at the path would wait for a reader forever.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error.set(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error.setText(QCoreApplication::translate("SafeFs", "it is not a regular file"));
        return -1;
    }
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
        last = '\n';
    *endsInNewline = last == '\n';
    return fd;
}

bool SafeFs::standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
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

SafeFs::OpenedFile::~OpenedFile()
{
    if (handle >= 0)
        ::close(int(handle));
}

bool SafeFs::openRegular(const QString &path, OpenedFile *file, FsError &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error.set(errno == ELOOP ? EINVAL : errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error.setText(QCoreApplication::translate("SafeFs", "it is not a regular file"));
        return false;
    }
    file->handle = fd;
    file->path = path;
    file->identity = identityFrom(st.st_dev, st.st_ino);
    file->stamp = stampOfDescriptor(fd);
    file->size = qint64(st.st_size);
    return true;
}

QByteArray SafeFs::stampOf(const OpenedFile &file)
{
    return stampOfDescriptor(int(file.handle));
}

qint64 SafeFs::readAt(const OpenedFile &file, char *buffer, qint64 size, qint64 offset)
{
    for (;;) {
        const ssize_t got = ::pread(int(file.handle), buffer, size_t(size), offset);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int SafeFs::runOpened(const OpenedFile &file, const QStringList &arguments, FsError &error)
{
    QVector<QByteArray> words;
    for (const QString &argument : arguments)
        words << QFile::encodeName(argument);
    QVector<char *> argv;
    for (QByteArray &word : words)
        argv << word.data();
    argv << nullptr;
    fflush(stdout);
    fflush(stderr);
    // A script is read by its interpreter through /dev/fd/N, which must stay
    // open across the exec; a program does not need it.
    const int fd = int(file.handle);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) & ~FD_CLOEXEC);
    ::fexecve(fd, argv.data(), environ);
    error.set(errno);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    return -1;
}

// The open folder at dirPath, or -1 with errno.
static int openFolder(const QString &dirPath)
{
    return ::open(QFile::encodeName(dirPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

SafeFs::FileRead SafeFs::readFileIn(const QString &dirPath, const QString &name, qint64 largest,
                                    QByteArray *content, FsError &error)
{
    const int dir = openFolder(dirPath);
    if (dir < 0) {
        error.set(errno);
        return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    }
    const int fd = ::openat(dir, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int openError = errno;
    struct stat st;
    const bool present = fd >= 0
        || ::fstatat(dir, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dir);
    if (fd < 0) {
        error.set(openError);
        return !present          ? FileRead::Missing
            : openError == ELOOP ? FileRead::NotRegular
                                 : FileRead::Unreadable;
    }
    FileRead read = FileRead::Read;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        read = FileRead::NotRegular;
    else if (st.st_size > largest)
        read = FileRead::TooLarge;
    content->clear();
    QByteArray buffer(1 << 16, Qt::Uninitialized);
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

// Writes content to the new file fd, with the old file's owner, group and
// mode where there was one; flushed to disk. False with errno.
static bool writeReplacement(int fd, const QByteArray &content, const struct stat *old)
{
    // Only root may give a file away; others keep their own. A new file is
    // readable by everyone who can read the folder, whatever the umask.
    if (old && ::fchown(fd, old->st_uid, old->st_gid) != 0 && errno != EPERM)
        return false;
    if (::fchmod(fd, old ? old->st_mode & 0777 : 0644) != 0)
        return false;
    return writeAll(fd, content.constData(), content.size()) && ::fsync(fd) == 0;
}

bool SafeFs::replaceFileIn(const QString &dirPath, const QString &name, const QByteArray &content,
                           FsError &error)
{
    const int dir = openFolder(dirPath);
    if (dir < 0) {
        error.set(errno);
        return false;
    }
    const QByteArray encoded = QFile::encodeName(name);
    struct stat old;
    const bool hadOne = ::fstatat(dir, encoded.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (hadOne && !S_ISREG(old.st_mode)) {
        ::close(dir);
        error.setText(QCoreApplication::translate("SafeFs", "it is not a regular file"));
        return false;
    }
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = QFile::encodeName(
            QFileInfo(temporaryNameFor(dirPath + QLatin1Char('/') + name)).fileName());
        fd = ::openat(dir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    bool done = fd >= 0 && writeReplacement(fd, content, hadOne ? &old : nullptr);
    int failure = errno;
    if (fd >= 0 && ::close(fd) != 0 && done) {
        done = false;
        failure = errno;
    }
    // rename(2) replaces whatever stands at the name by then, a link too,
    // and never writes through it.
    if (done && ::renameat(dir, temp.constData(), dir, encoded.constData()) != 0) {
        done = false;
        failure = errno;
    }
    if (done)
        ::fsync(dir);
    else if (fd >= 0)
        ::unlinkat(dir, temp.constData(), 0);
    ::close(dir);
    if (!done)
        error.set(failure);
    return done;
}

// The nearest entry at or above path that exists.
static QByteArray existingAt(QByteArray path)
{
    struct stat st;
    while (::lstat(path.constData(), &st) != 0 && path != "/") {
        const int slash = path.lastIndexOf('/');
        path = slash > 0 ? path.left(slash) : QByteArray("/");
    }
    return path;
}

// Something could be made at path: it is a writable folder, or the nearest
// folder above it that exists is writable.
static bool canBeMade(const QByteArray &path)
{
    const QByteArray existing = existingAt(path);
    struct stat st;
    return ::lstat(existing.constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && ::access(existing.constData(), W_OK | X_OK) == 0;
}

QString SafeFs::trashProblem(const QString &dirPath, QStringList *orphans, QString *trash)
{
    char *real = ::realpath(QFile::encodeName(dirPath).constData(), nullptr);
    if (!real)
        return QCoreApplication::translate("SafeFs", "the folder cannot be resolved");
    const QByteArray folder(real);
    ::free(real);
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return QCoreApplication::translate("SafeFs", "the folder cannot be resolved");
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QLatin1String("/.local/share");
    const QByteArray home = QFile::encodeName(data + QLatin1String("/Trash"));
    QByteArrayList candidates;
    *trash = QFile::decodeName(home);
    if (!canBeMade(home))
        return QCoreApplication::translate("SafeFs", "the trash %1 cannot be made or written")
            .arg(QFile::decodeName(home));
    // Where it is still to be made, on the file system it would be made on.
    if (onDevice(existingAt(home), st.st_dev)) {
        candidates << home;
    } else {
        QByteArray top = folder;
        for (;;) {
            const int slash = top.lastIndexOf('/');
            const QByteArray parent = slash > 0 ? top.left(slash) : QByteArray("/");
            if (parent == top || !onDevice(parent, st.st_dev))
                break;
            top = parent;
        }
        const QByteArray base = top == "/" ? QByteArray() : top;
        const QByteArray uid = QByteArray::number(::getuid());
        candidates << base + "/.Trash/" + uid << base + "/.Trash-" + uid;
        *trash = QFile::decodeName(candidates.last());
        if (!canBeMade(candidates.last()) && !canBeMade(candidates.first()))
            return QCoreApplication::translate(
                       "SafeFs", "no trash can be had on the folder's file system (%1)")
                .arg(QFile::decodeName(top));
    }
    const qint64 minuteAgo = QDateTime::currentSecsSinceEpoch() - 60;
    for (const QByteArray &trash : qAsConst(candidates)) {
        const QDir info(QFile::decodeName(trash + "/info"));
        for (const QString &name : info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files)) {
            const QByteArray file
                = trash + "/files/" + QFile::encodeName(name.chopped(int(qstrlen(".trashinfo"))));
            struct stat claim;
            QFile text(info.absoluteFilePath(name));
            if (::lstat(file.constData(), &claim) == 0 || errno != ENOENT
                || ::lstat(QFile::encodeName(text.fileName()).constData(), &claim) != 0
                || qint64(claim.st_mtime) >= minuteAgo || claim.st_size > 65536)
                continue;
            if (text.open(QIODevice::ReadOnly)
                && text.readAll().split('\n').contains(QByteArray(TrashInfoMark)))
                *orphans << text.fileName();
        }
    }
    return QString();
}
