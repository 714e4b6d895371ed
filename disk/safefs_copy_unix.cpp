// SafeFs on Unix: files written, copies made and published beside the
// versions, and the temporaries a killed process left swept up.
#include "safefs.h"
#include "safefs_unix.h"
#include "sha256.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SafeFsUnix;

// Writes all of data, through short writes and interruptions.
bool SafeFsUnix::writeAll(int fd, const char *data, ssize_t size)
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
void SafeFsUnix::syncDirectoryOf(const QString &path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The regular file at source opened for reading, never waiting for a
// writer (a pipe there is refused), its status in *st; -1 with error.
static int openSource(const QString &source, struct stat *st, FsError &error)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        error.set(errno);
        return -1;
    }
    if (::fstat(in, st) != 0)
        error.set(errno);
    else if (!S_ISREG(st->st_mode))
        error.set(S_ISDIR(st->st_mode) ? EISDIR : EINVAL);
    else
        return in;
    ::close(in);
    return -1;
}

bool SafeFs::copyToTemporary(const QString &source, const QString &besidePath, QString *temporary,
                             FsError &error, const std::function<bool(qint64 copied)> &progress,
                             QByteArray *sha256)
{
    bool stopped = false;
    struct stat st;
    const int in = openSource(source, &st, error);
    if (in < 0)
        return false;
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
    int copyError = errno;
    const bool closed = ::close(out) == 0;
    if (copied && !closed)
        copyError = errno;
    ::close(in);
    if (!copied || !closed) {
        ::unlink(temp.constData());
        error.set(copyError);
        if (stopped)
            error.reason = FsError::Cancelled;
        return false;
    }
    *temporary = QFile::decodeName(temp);
    return true;
}

bool SafeFs::publishTemporary(const QString &temporary, const QString &destPath, FsError &error)
{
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
        if (exists(destPath))
            error.reason = FsError::Taken;
        return false;
    }
    error.set(linkError);
    if (linkError == EEXIST)
        error.reason = FsError::Taken;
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
        error.setReason(FsError::NotRegular);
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
