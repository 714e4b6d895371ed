#ifndef VERSIONLISTING_H
#define VERSIONLISTING_H

#include "folderstate.h"
#include "versionentry.h"

#include <QFileInfo>
#include <QVector>

// What a target's directory holds, as both the window and the command line
// show it: the files whose names begin with the target's base name and end
// with its suffix (any file where the suffix is empty), newest first; which
// of them is the target (exactly the link's name) and which version the link
// points to.
class VersionListing
{
public:
    VersionListing() = default;
    // A listing of nothing yet for the target named by targetFile.
    explicit VersionListing(const QFileInfo &targetFile);

    // Reads the target's directory as it is now. Changes nothing on disk.
    static VersionListing read(const QFileInfo &targetFile);
    // Reads only the link, what it names where that is in the same folder,
    // and the entries of these names (of the target's kind), with the
    // folder's state: enough for an action on them, however many versions
    // the folder holds. partial is set.
    static VersionListing readSome(const QFileInfo &targetFile, const QStringList &names);
    // What a partial listing leaves out may matter: the link or the version
    // it leads to has a second name (an action cut short), so that the
    // whole folder must be read.
    bool needsWholeFolder() const;

    // Orders the entries newest first and finds the target, which is put
    // first; returns where each entry came from (element k is the former
    // index of entry k).
    QVector<int> arrange();

    // Where the link stands: the target entry, or the link's name in the
    // directory when there is none.
    QString linkPath() const;
    QString linkName() const;
    // Whether the target's link points to the entry at index; the entry it
    // points to, or -1.
    bool isCurrent(int index) const;
    int currentIndex() const;
    // A version the link may lead to: a file of its own, not the target and
    // not a link (another channel's link or one someone made is no version,
    // and a link never leads to a link).
    bool isVersion(int index) const;
    // The first entry of that file name, or -1.
    int indexOf(const QString &name) const;
    // The entry that is the file at path (however spelled), or -1.
    int indexOfFile(const QString &path) const;
    bool directoryReadable() const;

    // A name of the target's kind: the base name first, the link's suffix
    // last (without regard to case), so that app.log or app.pdb beside
    // app.exe is none of its files; never a hidden name.
    bool isNamedLike(const QString &name) const;
    // The newest version, or -1.
    int newestVersion() const;
    // What the folder's state says of this target: its link follows the
    // newest version; the entry is a version kept on purpose.
    bool follows() const;
    bool isKept(int index) const;
    // Whether the entry's content is as recorded, told from its stamp alone
    // (no hash): Changed means only that it may have changed.
    enum Verified { Unrecorded, Same, Changed };
    Verified verified(int index) const;

    // The order of a selection sort, newest first, over birth times in
    // milliseconds; known[i] is false where a time is unknown. Element k is
    // the index of the entry that ends up at position k.
    static QVector<int> newestFirstOrder(QVector<qint64> times, QVector<bool> known);

    QString base;
    QString suffix;
    QDir dir;
    QVector<VersionEntry> entries;
    int targetIndex = -1;
    // Entries of the target's kind left out because their names are not in
    // the file system's encoding, so that nothing can act on them.
    int undecodable = 0;
    // Only some entries were read (readSome).
    bool partial = false;
    FolderState state; // of the folder, as read with the entries
};

#endif // VERSIONLISTING_H
