// Following the newest version, holding the link, keeping a version.
#include "actions.h"
#include "versionactions.h"

#include <QDateTime>

using Step = ActionResult::Step;

// A version is finished once its last change is at least SettleMsecs old, or lies more than a
// minute ahead of this clock, and nothing holds it open for writing.
bool VersionActions::isFinished(const VersionEntry &entry)
{
    // The age is negative where the file's time is ahead of this clock: -30000 passes neither
    // test, while -90000 passes the second.
    const qint64 age = QDateTime::currentMSecsSinceEpoch() - entry.modifiedMsecs;
    // A time far in the future (another host's clock) tells nothing.
    const bool settled = age >= SettleMsecs || age < -60 * 1000;
    return settled && !SafeFs::isOpenForWriting(entry.path);
}

Following::Following(const LinkSteps &steps, const VersionListing &listing,
                     const QString &finishedPath)
    : steps(steps)
    , listing(listing)
{
    // Entries are tried in listing order up to the version in use, and the first finished version
    // whose content check passes is chosen.
    for (int i = 0; i < listing.entries.size(); ++i) {
        if (!listing.isVersion(i))
            continue;
        // Nothing newer than the version in use is finished: it stays.
        if (listing.isCurrent(i))
            break;
        const VersionEntry &entry = listing.entries.at(i);
        // The entry at finishedPath skips the settle test; any other unsettled version is only
        // named in unfinished, and the walk goes on.
        if (entry.path != finishedPath && !VersionActions::isFinished(entry)) {
            unfinished << entry.name;
            continue;
        }
        ActionResult changed;
        // checked is reused for each try, so after a pick it holds that pick's opened file and
        // hash.
        if (!steps.checkContent(listing, i, &checked, &changed)) {
            notFollowed << changed.error; // never followed, and told
            continue;
        }
        // chosen stays -1 when the walk ends without a pick.
        chosen = i;
        break;
    }
}

ActionResult Following::planned() const
{
    if (chosen < 0)
        return told(ActionResult());
    return told(steps.planPointChecked(listing, listing.entries.at(chosen).path, checked));
}

ActionResult Following::applied() const
{
    if (chosen < 0)
        return told(ActionResult());
    const VersionEntry &entry = listing.entries.at(chosen);
    // The record is renewed only after the link was pointed successfully.
    ActionResult result = steps.applyPointChecked(listing, entry.path, checked);
    if (result.ok)
        steps.renewRecord(listing, entry.name, checked);
    return told(result);
}

ActionResult Following::told(ActionResult result) const
{
    result.unfinished = unfinished;
    // Refused candidates are added as warnings only to a successful result, so a failed result
    // carries only its own error.
    if (!notFollowed.isEmpty() && result.ok)
        result.warning << notFollowed;
    return result;
}

Plan FollowNewestAction::plan(const VersionListing &listing)
{
    // An empty plan results where a plain file stands at the target's name or the link is not
    // marked as following.
    const bool plain = listing.targetIndex >= 0 && !listing.entries.at(listing.targetIndex).isLink;
    if (!listing.follows() || plain)
        return Plan();
    // apply uses the Following built here; without one, apply returns the plan's own result.
    following.emplace(steps, listing);
    return {following->planned()};
}

ActionResult FollowNewestAction::apply(const Plan &plan, const VersionListing &)
{
    return following ? following->applied() : plan.result;
}

Plan FollowAction::plan(const VersionListing &listing)
{
    const QString linkName = listing.linkName();
    // Turning following on over a plain file is refused; turning it off plans only the change of
    // the mark.
    if (on && listing.targetIndex >= 0 && !listing.entries.at(listing.targetIndex).isLink)
        return {ActionResult::refused(Error(Error::Refused, Error::PlainFollow, {linkName}))};
    ActionResult result;
    if (on) {
        following.emplace(steps, listing);
        result = following->planned();
    }
    return {followed(listing, result)};
}

ActionResult FollowAction::apply(const Plan &, const VersionListing &listing)
{
    // listing.follows() is the mark as read for this action. The mark is written before any
    // pointing, and a failed write ends the action with nothing pointed.
    if (listing.follows() != on) {
        const ActionResult written = steps.session.changeState(
            [&](FolderState &state) { state.setFollows(listing.linkName(), on); });
        if (!written.ok)
            return written;
    }
    return followed(listing, following ? following->applied() : ActionResult());
}

// The mark changed first, then the link pointed; nothing to change is
// AlreadyDone.
ActionResult FollowAction::followed(const VersionListing &listing, ActionResult result) const
{
    // With on=true over a held link, a Follow step is put before any PointLink step and changed is
    // set. With nothing to change and an ok result, the answer becomes AlreadyDone, which keeps
    // the unfinished names and the warnings.
    const bool changes = listing.follows() != on;
    if (changes)
        result.plan.prepend({on ? Step::Follow : Step::Hold, {listing.linkName()}});
    result.followsChanged = changes;
    result.follows = on;
    result.changed = result.changed || changes;
    if (!result.ok || result.changed)
        return result;
    const QString linkName = listing.linkName();
    ActionResult done
        = ActionResult::alreadyDone(on ? Error::FollowsAlready : Error::HeldAlready, {linkName});
    done.follows = on;
    done.unfinished = result.unfinished;
    done.warning = result.warning;
    return done;
}

Plan KeepAction::plan(const VersionListing &listing)
{
    Plan plan;
    // index is kept for apply; a refusal from versionIndex stays in plan.result.
    index = LinkSteps::versionIndex(listing, version, &plan.result);
    if (index < 0)
        return plan;
    const QString name = listing.entries.at(index).name;
    // Keeping a kept version, or unkeeping one that is not kept, is AlreadyDone and leaves nothing
    // to write.
    if (listing.isKept(index) == on) {
        plan.result = ActionResult::alreadyDone(on ? Error::KeptAlready : Error::NotKept, {name});
        plan.result.existing = name;
        return plan;
    }
    plan.result.changed = true;
    plan.result.existing = name;
    plan.result.path = listing.entries.at(index).path;
    plan.add(on ? Step::Keep : Step::Unkeep, {name});
    return plan;
}

ActionResult KeepAction::apply(const Plan &plan, const VersionListing &listing)
{
    // The mark is written through the session; if the write fails, its refusal replaces the
    // planned result.
    const ActionResult written = steps.session.changeState([&](FolderState &state) {
        state.setKept(listing.linkName(), listing.entries.at(index).name, on);
    });
    return written.ok ? plan.result : written;
}
