// Renaming a version, never replacing anything; the version in use keeps a
// link that never dangles.
#include "actions.h"
#include "versionactions.h"

using Step = ActionResult::Step;

ActionResult RenameAction::refused(const QString &reason) const
{
    return ActionResult::refused(
        VersionActions::tr("Could not rename %1 to %2: %3").arg(oldName, newName, reason));
}

ActionResult RenameAction::refusal(const VersionListing &listing) const
{
    // A name that would leave the directory, or name the directory itself,
    // is refused like a taken one; a dangling link is an entry too and is
    // never replaced.
    if (!VersionActions::isPlainName(newName))
        return refused(
            VersionActions::tr("a name cannot be empty, \".\" or \"..\", or contain \"/\""));
    // Such a name would be cleared away as a leftover of ours.
    if (SafeFs::isTemporaryName(newName))
        return ActionResult::refused(
            VersionActions::tr("Could not rename %1 to %2: names of this form belong to "
                               "Quillfen's own temporary files")
                .arg(oldName, newName),
            ActionResult::BadName);
    if (SafeFs::exists(newPath))
        return refused(VersionActions::tr("the name is taken"));
    if (!mayLeave && !listing.isNamedLike(newName))
        return ActionResult::refused(
            VersionActions::tr("Renaming %1 to %2 takes it out of the list of %3's versions, "
                               "which begin with %4%5")
                .arg(oldName, newName, listing.linkName(), listing.base,
                     listing.suffix.isEmpty()
                         ? QString()
                         : VersionActions::tr(" and end with .%1").arg(listing.suffix)),
            ActionResult::LeavesList);
    return ActionResult();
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
        return refused(error.text);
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
    bool unsupported = false;
    const bool secondName = SafeFs::addName(path, newPath, &unsupported, error);
    if (!secondName && !unsupported)
        return refused(error.text);
    // Without hard links the file is renamed, and renamed back should the
    // link not follow: the link dangles only for that moment.
    if (!secondName && !SafeFs::renameNoReplace(path, newPath, error))
        return refused(error.text);
    const QVector<Step> named {{secondName ? Step::AddName : Step::Rename, {oldName, newName}}};
    ActionResult followed = steps.applyPoint(listing, newPath);
    if (!followed.ok)
        return undo(listing, followed, secondName);
    followed.plan = named + followed.plan;
    if (secondName && SafeFs::removeNameIfSame(path, newPath, error))
        followed.plan.append({Step::RemoveName, {oldName, newName}});
    else if (secondName)
        followed.warning = VersionActions::tr("The old name %1 could not be removed, so the "
                                              "version has two names: %2")
                               .arg(oldName, error.text);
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
        return refused(VersionActions::tr("the link could not follow the new name (%1), and "
                                          "the version could not get its old name back (%2): "
                                          "%3 leads nowhere until it is pointed to %4")
                           .arg(followed.message, undo.text, listing.linkName(), newName));
    return refused(VersionActions::tr("the link could not follow the new name, so the version "
                                      "keeps its old one (%1)")
                       .arg(followed.message));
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
    const QString lost
        = VersionActions::tr("%1 is no longer marked as kept: %2").arg(newName, written.message);
    done->warning = done->warning.isEmpty() ? lost : done->warning + QLatin1String("; ") + lost;
}
