#ifndef LINKSTEPS_H
#define LINKSTEPS_H

#include "foldersession.h"
#include "safefs.h"

class VersionListing;
class VersionEntry;

// The steps that several actions share, each planned (changing nothing)
// and applied: pointing the link, setting a plain target aside, holding the
// link; and the checks before them.
class LinkSteps
{
public:
    explicit LinkSteps(const FolderSession &session)
        : session(session)
    {
    }

    static QString fileNameOf(const QString &path)
    {
        return path.isEmpty() ? QString() : QFileInfo(path).fileName();
    }
    // The listing's own path of the file at path (however spelled), else
    // path as it is.
    static QString listedPath(const VersionListing &listing, const QString &path);
    // The name at path holds the file of that identity, unchanged since it
    // had that stamp.
    static bool stillHolds(const QString &path, const QByteArray &identity,
                           const QByteArray &stamp);
    // The version's index in the listing, or -1 with the refusal in *refusal.
    static int versionIndex(const VersionListing &listing, const QString &version,
                            ActionResult *refusal);
    // Refuses what relies on the folder's state where it cannot be read,
    // unless force: true where it may go ahead.
    bool stateTrusted(const VersionListing &listing, ActionResult *refusal) const;

    // A version opened and checked against its record: what is used
    // afterwards is this very file.
    struct CheckedVersion
    {
        SafeFs::OpenedFile file;
        QByteArray sha256; // where it was hashed and found as recorded
        QByteArray renewedStamp; // that content's new stamp
    };
    // Opens the version at index and, where it has a record and its stamp
    // differs, hashes it through that opening: the same content is to renew
    // the stamp, another is a refusal unless force. True where it may be used.
    bool checkContent(const VersionListing &listing, int index, CheckedVersion *checked,
                      ActionResult *refusal) const;
    // Renews the record of the checked version (under the lock).
    void renewRecord(const VersionListing &listing, const QString &name,
                     const CheckedVersion &checked) const;

    // Pointing the link to the version at path; nothing where it leads
    // there already.
    ActionResult planPoint(const VersionListing &listing, const QString &versionPath) const;
    ActionResult applyPoint(const VersionListing &listing, const QString &versionPath) const;
    // The same for a checked version, checking just before and just after
    // that the name still holds it; else the link is left or pointed back,
    // and the pick refused.
    ActionResult planPointChecked(const VersionListing &listing, const QString &path,
                                  const CheckedVersion &checked) const;
    ActionResult applyPointChecked(const VersionListing &listing, const QString &path,
                                   const CheckedVersion &checked) const;
    // Setting the plain file at the target's name aside under its dated
    // name, with a link to it in its place.
    ActionResult planSetAside(const VersionListing &listing) const;
    ActionResult applySetAside(const VersionListing &listing) const;
    // A choice of the user's holds the link: following ends, told in result.
    void planHold(const VersionListing &listing, ActionResult *result) const;
    void applyHold(const VersionListing &listing, ActionResult *result) const;

    const FolderSession &session;

private:
    ActionResult swappedBack(const VersionListing &listing, const QString &path,
                             const ActionResult &pointed) const;
    static Error contentRefusal(const VersionEntry &entry, const QByteArray &recorded,
                                const QByteArray &present, bool steady);
};

#endif // LINKSTEPS_H
