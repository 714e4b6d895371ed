#ifndef FOLDERSTATE_H
#define FOLDERSTATE_H

#include "error.h"
#include "safefs.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

// What users chose for the targets of one folder, kept with the folder so
// that every process, user and host that sees it sees the same: whether a
// target's link follows its newest version, and which versions are kept
// on purpose. One hidden file of ours in the folder, written whole under
// the folder's lock; each link name (a channel) has its own part.
class FolderState
{
public:
    // The file's name in the folder; never a version of any target.
    static const char FileName[];

    // The most a state of ours may hold, read or written.
    static const qint64 LargestFile = 16 * 1024 * 1024;

    // The state of the folder at dirPath, read by its name alone (never
    // through a link, never waiting on a pipe); where the file is missing
    // it is empty, where it cannot be read, is damaged or of an unknown kind
    // it is empty too and problem() says where and why: then nothing that
    // relies on its marks and records may go ahead.
    static FolderState read(const QString &dirPath);

    bool follows(const QString &linkName) const;
    void setFollows(const QString &linkName, bool follows);
    QStringList kept(const QString &linkName) const;
    bool isKept(const QString &linkName, const QString &version) const;
    void setKept(const QString &linkName, const QString &version, bool kept);

    // What a version held when it was recorded: its content's SHA-256, and
    // the stamp (SafeFs::EntryStat::stamp) it had then, so that an
    // unchanged stamp needs no hash. Empty where it has no record. A record
    // belongs to the file it was made of: another file given the name later
    // has none.
    struct Record
    {
        QByteArray sha256; // raw bytes
        QByteArray stamp;
        // The record was made of the file that has currentStamp now.
        bool isOf(const QByteArray &currentStamp) const;
    };
    Record record(const QString &linkName, const QString &version) const;
    void setRecord(const QString &linkName, const QString &version, const Record &record);
    // A rename carries the marks and the record to the new name.
    void rename(const QString &linkName, const QString &from, const QString &to);

    // Writes the whole state in place of the old one in one step (see
    // SafeFs::replaceFileIn), the records of versions gone or replaced by
    // another file left out. A file that was read with a problem, or
    // anything but a regular file at its name, is never replaced, so that
    // nothing it held is lost: why, where it was not written.
    Error write() const;

    Error problem() const { return readProblem; }
    QString path() const { return filePath; }

private:
    QJsonObject targetPart(const QString &linkName) const;
    void setTargetPart(const QString &linkName, const QJsonObject &part);
    const QSet<QString> &keptSet(const QString &linkName) const;
    Error unread(SafeFs::FileRead found, const FsError &error) const;
    // The document in text, if it is a state of ours.
    Error parse(const QByteArray &text, QJsonObject *document) const;
    static QString misshapen(const QJsonObject &document);
    // The document with the records whose versions are gone dropped.
    QJsonObject withoutStaleRecords() const;

    QString filePath;
    QJsonObject document; // as read, with whatever a newer Quillfen added
    Error readProblem;
    // Each target's kept names, read once: asked for every version listed.
    mutable QHash<QString, QSet<QString>> keptNames;
};

#endif // FOLDERSTATE_H
