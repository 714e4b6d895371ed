#ifndef FOLDERSESSION_H
#define FOLDERSESSION_H

#include "folderaction.h"
#include "folderstate.h"

class PathLock;

// The one place where an action meets the folder: it takes the folder's
// lock (so that no other Quillfen changes it meanwhile), clears stale
// temporaries, finishes what a killed action left, reads the folder afresh,
// and then returns the action's plan (a dry run) or applies it. The folder's
// state and the History are written here too.
class FolderSession
{
public:
    explicit FolderSession(const ActionSettings &settings)
        : settings(settings)
    {
    }

    // The action on the whole folder.
    ActionResult run(FolderAction &action) const { return run(action, nullptr); }
    // The action on the versions named only: the listing holds the link and
    // them, however many versions the folder holds.
    ActionResult run(const QStringList &only, FolderAction &action) const
    {
        return run(action, &only);
    }

    // Where the action did not move the link, it leads where it led; marks
    // a dry run.
    ActionResult finished(ActionResult result, const VersionListing &listing) const;
    // Records a change of the link in the History; a warning where it
    // cannot be.
    void record(ActionResult *result, const QString &before, const QString &after) const;
    // Reads the folder's state afresh (an earlier change of the same action
    // stays), changes and writes it; a refusal where it cannot be written.
    ActionResult changeState(const std::function<void(FolderState &)> &change) const;

    const ActionSettings &settings;

private:
    ActionResult run(FolderAction &action, const QStringList *only) const;
    VersionListing readListing(const QStringList *only) const;
    ActionResult lockRefusal(const PathLock &lock) const;
    // What the action comes to on listing: the one place where a dry run
    // stops at the plan.
    ActionResult take(FolderAction &action, const VersionListing &listing) const;
    // Clears what a killed action left; what was done, for the user.
    QVector<Error> clearLeftovers(const QStringList *only, VersionListing *listing) const;
    // Finishes or undoes what a killed action left under two names (a set
    // aside or a rename of the version in use), so that each content keeps
    // one version name; what it did, for the user, or nothing.
    QVector<Error> finishInterrupted(const VersionListing &listing) const;
    QVector<Error> finishSetAside(const VersionListing &listing) const;
    QVector<Error> finishRename(const VersionListing &listing) const;
};

#endif // FOLDERSESSION_H
