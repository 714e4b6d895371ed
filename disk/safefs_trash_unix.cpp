// SafeFs on Unix: the desktop's trash, found, claimed and moved into, and
// looked over without changing anything.
#include "safefs.h"
#include "safefs_unix.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SafeFsUnix;

// A folder of the trash at path, made private where it is missing; never a
// link. On a shared file system (own) it counts only where it is ours and
// no one else may write it: another user could read, remove or forge what
// is put into theirs.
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

// The folder of the user's own data, where the home trash is.
static QString dataHome()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        return QDir::homePath() + QLatin1String("/.local/share");
    return data;
}

// The mount point of the file system device that holds folder: the highest
// folder at or above it on that device.
static QByteArray mountTopOf(const QByteArray &folder, dev_t device)
{
    QByteArray top = folder;
    for (;;) {
        const int slash = top.lastIndexOf('/');
        const QByteArray parent = slash > 0 ? top.left(slash) : QByteArray("/");
        if (parent == top || !onDevice(parent, device))
            break;
        top = parent;
    }
    return top.isEmpty() ? QByteArray("/") : top;
}

// The trash for a file at its real place (every link on the way resolved)
// on that device: the user's own where it is on the same file system, else
// the top-directory trash of the mount the file is really on, so that the
// file is renamed in and never copied, and the desktop finds it there.
// *topDir is that mount's top directory, or empty for the user's trash.
static QByteArray trashFor(const QByteArray &file, dev_t device, QByteArray *topDir, FsError &error)
{
    const QString data = dataHome();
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
    const QByteArray top = mountTopOf(file.left(file.lastIndexOf('/')), device);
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

// The file at given (absolute) where it really is: its folder with every
// link on the way resolved, the file itself not followed. Empty with error.
static QByteArray realFileOf(const QByteArray &given, FsError &error)
{
    const int slash = given.lastIndexOf('/');
    char *real = ::realpath(slash > 0 ? given.left(slash).constData() : "/", nullptr);
    if (!real) {
        error.set(errno);
        return QByteArray();
    }
    const QByteArray realDir(real);
    ::free(real);
    return (realDir == "/" ? QByteArray() : realDir) + '/' + given.mid(slash + 1);
}

enum class Claim { Made, Taken, Failed };

// Claims a name of the trash by making its .trashinfo at infoPath, which no
// file manager then takes; a claim that cannot be written whole is taken
// back.
static Claim claimTrashName(const QByteArray &infoPath, const QByteArray &info, FsError &error)
{
    const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        return Claim::Taken;
    if (fd < 0) {
        error.set(errno);
        return Claim::Failed;
    }
    const bool written = writeAll(fd, info.constData(), info.size()) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (written)
        return Claim::Made;
    ::unlink(infoPath.constData());
    error.set(writeError);
    return Claim::Failed;
}

bool SafeFs::moveToTrash(const QString &path, QString *trashedPath, FsError &error)
{
    const QByteArray given = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray file = realFileOf(given, error);
    if (file.isEmpty())
        return false;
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
    const QString fileName = QFile::decodeName(given.mid(given.lastIndexOf('/') + 1));
    const QString source = QFile::decodeName(file);
    for (int n = 1; n < 100000; ++n) {
        const QByteArray name = QFile::encodeName(trashName(fileName, n));
        const QByteArray infoPath = trash + "/info/" + name + ".trashinfo";
        const Claim claim = claimTrashName(infoPath, info, error);
        if (claim != Claim::Made) {
            if (claim == Claim::Failed)
                return false;
            continue;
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

// The .trashinfo files of ours in the trashes whose file never arrived (a
// move killed half-way), a minute old, into *orphans.
static void findOrphanClaims(const QByteArrayList &trashes, QStringList *orphans)
{
    const qint64 minuteAgo = QDateTime::currentSecsSinceEpoch() - 60;
    for (const QByteArray &trash : trashes) {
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
                && text.readAll().split('\n').contains(QByteArray(SafeFs::TrashInfoMark)))
                *orphans << text.fileName();
        }
    }
}

bool SafeFs::trashUsable(const QString &dirPath, QStringList *orphans, QString *trash,
                         FsError &error)
{
    const auto failed = [&error](FsError::Reason why) {
        error.setReason(why);
        return false;
    };
    char *real = ::realpath(QFile::encodeName(dirPath).constData(), nullptr);
    if (!real)
        return failed(FsError::FolderUnresolved);
    const QByteArray folder(real);
    ::free(real);
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return failed(FsError::FolderUnresolved);
    const QByteArray home = QFile::encodeName(dataHome() + QLatin1String("/Trash"));
    QByteArrayList candidates;
    *trash = QFile::decodeName(home);
    if (!canBeMade(home))
        return failed(FsError::TrashUnwritable);
    // Where it is still to be made, on the file system it would be made on.
    if (onDevice(existingAt(home), st.st_dev)) {
        candidates << home;
    } else {
        const QByteArray top = mountTopOf(folder, st.st_dev);
        const QByteArray base = top == "/" ? QByteArray() : top;
        const QByteArray uid = QByteArray::number(::getuid());
        candidates << base + "/.Trash/" + uid << base + "/.Trash-" + uid;
        *trash = QFile::decodeName(candidates.last());
        if (!canBeMade(candidates.last()) && !canBeMade(candidates.first()))
            return failed(FsError::NoTrashOnMount);
    }
    findOrphanClaims(candidates, orphans);
    return true;
}
