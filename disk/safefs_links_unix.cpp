// SafeFs on Unix: links made and replaced, files set aside, names added,
// removed and renamed, never replacing what is not ours.
#include "safefs.h"
#include "safefs_unix.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SafeFsUnix;

// The exchange is missing on this kernel or file system.
static bool cannotExchange(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Hard links are not to be had on this file system.
bool SafeFsUnix::noHardLinks(int error)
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

// Removes our temporary link; whatever else stands under its name stays.
static void removeTemporaryLink(const QByteArray &temp)
{
    if (isLinkAt(temp))
        ::unlink(temp.constData());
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

bool SafeFs::addName(const QString &from, const QString &to, FsError &error)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    const int linkError = errno;
    error.set(linkError);
    if (noHardLinks(linkError))
        error.reason = FsError::Unsupported;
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
    if (::lstat(encodedFrom.constData(), &st) != 0) {
        error.set(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error.set(EISDIR);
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
