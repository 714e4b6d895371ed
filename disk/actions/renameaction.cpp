// Renaming a version, never replacing anything; the version in use keeps a
// link that never dangles.
#include "actions.h"
#include "versionactions.h"

using Step = ActionResult::Step;

ActionResult RenameAction::refused(Error::Kind kind, Error::Case why, const FsError &system) const
{
    return ActionResult::refused(Error(kind, why, {oldName, newName}, system));
}

ActionResult RenameAction::refusal(const VersionListing &listing) const
{
    // A name that would leave the directory, or name the directory itself,
    // is refused like a taken one; a dangling link is an entry too and is
    // never replaced.
    if (!VersionActions::isPlainName(newName))
        return refused(Error::Refused, Error::RenameBadName);
    // Such a name would be cleared away as a leftover of ours.
    if (SafeFs::isTemporaryName(newName))
        return refused(Error::BadName, Error::RenameTemporaryName);
    if (SafeFs::exists(newPath))
        return refused(Error::Exists, Error::RenameTaken);
    if (mayLeave || listing.isNamedLike(newName))
        return ActionResult();
    // The suffix is named where there is one.
    QStringList names {oldName, newName, listing.linkName(), listing.base, listing.suffix};
    if (listing.suffix.isEmpty())
        names.removeLast();
    return ActionResult::refused(Error(Error::LeavesList, Error::RenameLeavesList, names));
}

Plan RenameAction::plan(const VersionListing &listing)
{
    Plan plan;
    index = LinkSteps::versionIndex(listing, version, &plan.result);
    if (index < 0)
        return plan;
    path = listing.entries.at(index).path;
    oldName = LinkSteps::fileNameOf(path);
    newPath = listing.dir.absoluteFilePath(newName);
    if (const ActionResult refusal = this->refusal(listing); !refusal.ok)
        return {refusal};
    plan.result.changed = true;
    plan.result.path = newPath;
    plan.result.renamedFrom = oldName;
    if (!listing.isCurrent(index)) {
        plan.add(Step::Rename, {oldName, newName});
        return plan;
    }
    plan.result.before = oldName;
    plan.result.after = newName;
    plan.add(Step::AddName, {oldName, newName});
    plan.add(Step::PointLink, {listing.linkName(), oldName, newName});
    plan.add(Step::RemoveName, {oldName, newName});
    return plan;
}

ActionResult RenameAction::apply(const Plan &plan, const VersionListing &listing)
{
    if (listing.isCurrent(index))
        return renameInUse(listing, plan.result);
    FsError error;
    if (!SafeFs::renameNoReplace(path, newPath, error))
        return refused(Error::Refused, Error::RenameFailed, error);
    ActionResult result = plan.result;
    carryMarks(listing, &result);
    return result;
}

// The version in use gets its new name as a second name first, the link
// follows it, and only then the old name goes: the link never dangles, not
// even when the process dies in between.
ActionResult RenameAction::renameInUse(const VersionListing &listing,
                                       const ActionResult &planned) const
{
    FsError error;
    const bool secondName = SafeFs::addName(path, newPath, error);
    if (!secondName && error.reason != FsError::Unsupported)
        return refused(Error::Refused, Error::RenameFailed, error);
    // Without hard links the file is renamed, and renamed back should the
    // link not follow: the link dangles only for that moment.
    if (!secondName && !SafeFs::renameNoReplace(path, newPath, error))
        return refused(Error::Refused, Error::RenameFailed, error);
    const QVector<Step> named {{secondName ? Step::AddName : Step::Rename, {oldName, newName}}};
    ActionResult followed = steps.applyPoint(listing, newPath);
    if (!followed.ok)
        return undo(listing, followed, secondName);
    followed.plan = named + followed.plan;
    if (secondName && SafeFs::removeNameIfSame(path, newPath, error))
        followed.plan.append({Step::RemoveName, {oldName, newName}});
    else if (secondName)
        followed.warning = {Error(Error::Io, Error::OldNameStays, {oldName}, error)};
    followed.path = planned.path;
    followed.renamedFrom = oldName;
    followed.changed = true;
    carryMarks(listing, &followed);
    return followed;
}

ActionResult RenameAction::undo(const VersionListing &listing, const ActionResult &followed,
                                bool secondName) const
{
    FsError undo;
    const bool restored = secondName ? SafeFs::removeNameIfSame(newPath, path, undo)
                                     : SafeFs::renameNoReplace(newPath, path, undo);
    if (!restored && !secondName)
        return ActionResult::refused(Error(Error::Refused, Error::NotFollowedNoWayBack,
                                           {oldName, newName, listing.linkName()}, undo)
                                         .because(followed.error));
    ActionResult refusal = refused(Error::Refused, Error::NotFollowed);
    refusal.error = refusal.error.because(followed.error);
    // The version has its old name, and the new one too.
    if (!restored)
        refusal.warning = {Error(Error::Io, Error::NameStays, {newName}, undo)};
    return refusal;
}

void RenameAction::carryMarks(const VersionListing &listing, ActionResult *done) const
{
    FolderState::Record recorded = listing.state.record(listing.linkName(), oldName);
    if (!listing.isKept(index) && recorded.sha256.isEmpty())
        return;
    // The rename changed the inode's change time, not the content.
    const bool renewed
        = !recorded.sha256.isEmpty() && recorded.stamp == listing.entries.at(index).stamp;
    if (renewed)
        recorded.stamp = SafeFs::statEntry(newPath).stamp;
    const ActionResult written = steps.session.changeState([&](FolderState &state) {
        state.rename(listing.linkName(), oldName, newName);
        if (renewed)
            state.setRecord(listing.linkName(), newName, recorded);
    });
    if (written.ok)
        return;
    done->warning << Error(Error::Refused, Error::NoLongerKept, {newName}).because(written.error);
}
