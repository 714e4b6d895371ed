#ifndef SAFEFS_UNIX_H
#define SAFEFS_UNIX_H

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// What the Unix files of SafeFs share (safefs*_unix.cpp); no one else
// includes it. False or -1 leave the reason in errno.
namespace SafeFsUnix {

bool lstatPath(const QString &path, struct stat *st);
// Both paths are the same file, no link at either followed.
bool sameFileAt(const QByteArray &a, const QByteArray &b);
// "device:inode", as EntryStat::identity tells it.
QByteArray identityFrom(qulonglong device, qulonglong inode);
// The stamp (EntryStat::stamp) of the open file fd; empty where it fails.
QByteArray stampOfDescriptor(int fd);
// Hard links are not to be had on this file system.
bool noHardLinks(int error);
// Writes all of data, through short writes and interruptions.
bool writeAll(int fd, const char *data, ssize_t size);
// Flushes the entries of the folder that holds path to disk, so that a new
// name there survives a crash. Called once the name is made: where the flush
// fails the name stands all the same, and a caller told otherwise would try
// again and make a second one.
void syncDirectoryOf(const QString &path);
// The open folder at dirPath, or -1.
int openFolder(const QString &dirPath);

} // namespace SafeFsUnix

#endif // SAFEFS_UNIX_H
