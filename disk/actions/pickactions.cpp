// Pointing the link: pick, going back, linking the newest, pointing back.
#include "actions.h"
#include "history.h"
#include "versionactions.h"

ActionResult PickAction::check()
{
    // The check reads a listing of the named file only, not the whole folder, and keeps the opened
    // and checked file in checked for plan and apply.
    const VersionListing seen
        = VersionListing::readSome(steps.session.settings.target, {QFileInfo(version).fileName()});
    ActionResult refusal;
    const int index = LinkSteps::versionIndex(seen, version, &refusal);
    if (index < 0 || !steps.stateTrusted(seen, &refusal)
        || !steps.checkContent(seen, index, &checked, &refusal))
        return steps.session.finished(refusal, seen);
    // A default result means the pick may go ahead.
    return ActionResult();
}

int PickAction::chosen(const VersionListing &listing, ActionResult *refusal)
{
    // The content is not checked again here; plan and apply use checked from check().
    const int index = LinkSteps::versionIndex(listing, version, refusal);
    if (index < 0 || !steps.stateTrusted(listing, refusal))
        return -1;
    return index;
}

// Set aside whether or not the link could then be re-pointed: that change
// stands and is told.
ActionResult PickAction::afterAside(const ActionResult &aside, ActionResult pointed)
{
    // The set aside changed the folder, so the result is changed even where the point that
    // followed it failed.
    pointed.changed = true;
    pointed.path = aside.path;
    pointed.setAside = aside.setAside;
    if (!pointed.ok)
        pointed.before = pointed.after = aside.setAside;
    if (pointed.warning.isEmpty())
        pointed.warning = aside.warning;
    // The link pointed on leads from the name set aside, planned or made.
    if (!pointed.plan.isEmpty() && pointed.plan.first().kind == ActionResult::Step::PointLink)
        pointed.plan.first().names[1] = aside.setAside;
    // The set-aside steps come first, matching the order in which apply makes them.
    pointed.plan = aside.plan + pointed.plan;
    return pointed;
}

Plan PickAction::plan(const VersionListing &listing)
{
    Plan plan;
    index = chosen(listing, &plan.result);
    if (index < 0)
        return plan;
    const QString path = listing.entries.at(index).path;
    // No entry at the target's name, or a link there, means the link is pointed directly.
    if (listing.targetIndex < 0 || listing.entries.at(listing.targetIndex).isLink) {
        plan.result = steps.planPointChecked(listing, path, checked);
    } else if (!setAsidePlainTarget) {
        plan.result = ActionResult::refused(
            Error(Error::Refused, Error::NoLongerLink, {listing.linkName()}));
    } else {
        // The plain file at the target's name becomes a version first.
        setsAside = true;
        plan.result = steps.planSetAside(listing);
        if (plan.result.ok)
            plan.result = afterAside(plan.result, steps.planPointChecked(listing, path, checked));
    }
    // A successful pick ends following, so the link stays on the version the user chose.
    if (plan.result.ok)
        steps.planHold(listing, &plan.result);
    return plan;
}

ActionResult PickAction::apply(const Plan &, const VersionListing &listing)
{
    const VersionEntry &entry = listing.entries.at(index);
    ActionResult result;
    if (setsAside) {
        const ActionResult aside = steps.applySetAside(listing);
        // If the set aside fails, nothing has been pointed and its refusal is returned.
        if (!aside.ok)
            return aside;
        result = afterAside(aside, steps.applyPointChecked(listing, entry.path, checked));
    } else {
        result = steps.applyPointChecked(listing, entry.path, checked);
    }
    // Only a successful point renews the record and ends following.
    if (result.ok) {
        steps.renewRecord(listing, entry.name, checked);
        steps.applyHold(listing, &result);
    }
    return result;
}

int GoBackAction::chosen(const VersionListing &listing, ActionResult *refusal)
{
    const int back = VersionActions::backIndex(steps.session.settings.target, listing, refusal);
    // Going back checks the content here, since no earlier check() filled checked for this action.
    if (back < 0 || !steps.stateTrusted(listing, refusal)
        || !steps.checkContent(listing, back, &checked, refusal))
        return -1;
    return back;
}

int VersionActions::backIndex(const QFileInfo &targetFile, const VersionListing &listing,
                              ActionResult *refusal)
{
    const QString link = targetFile.absoluteFilePath();
    const QString linkName = targetFile.fileName();
    const auto refuse = [refusal](const Error &error) {
        *refusal = ActionResult::refused(error);
        return -1;
    };
    // The History is read from its file each time; a read error refuses with the file's path.
    const History::Reading history = History::read();
    if (history.error.failed())
        return refuse(Error(Error::Refused, Error::HistoryUnreadable, {History::filePath()})
                          .because(history.error));
    const History::Record latest = history.latestFor(link);
    // A record with no before means the link led nowhere before its last change, so there is
    // nothing to go back to.
    if (latest.link.isEmpty() || latest.before.isEmpty())
        return refuse(Error(Error::Refused, Error::NothingToGoBackTo, {linkName}));
    if (!SafeFs::exists(latest.before))
        return refuse(Error(Error::Refused, Error::BackGone,
                            {QFileInfo(latest.before).fileName(), linkName}));
    // The history is only a text file: it names no more than a version of
    // this target as it stands now.
    const int index = listing.indexOfFile(latest.before);
    if (!listing.isVersion(index))
        return refuse(Error(Error::Refused, Error::BackNotAVersion, {latest.before, linkName}));
    return index;
}

QString VersionActions::previousVersion(const QFileInfo &targetFile)
{
    // Gives the latest record's before for the target's absolute path, or whatever History::read
    // yields for it.
    return History::read().latestFor(targetFile.absoluteFilePath()).before;
}

Plan LinkNewestAction::plan(const VersionListing &listing)
{
    const int newest = listing.newestVersion();
    const QString linkPath = listing.linkPath();
    // Whatever but a link stands at the name and is not listed (a hidden
    // file, a pipe, a folder) stays, and no link is wanted.
    if (listing.targetIndex >= 0 || newest < 0
        || (SafeFs::exists(linkPath) && !SafeFs::isSymLink(linkPath)))
        return Plan();
    return {steps.planPoint(listing, listing.entries.at(newest).path)};
}

ActionResult LinkNewestAction::apply(const Plan &plan, const VersionListing &listing)
{
    // An empty plan means no link is wanted or the link already leads to the newest version.
    if (plan.result.plan.isEmpty())
        return plan.result;
    // The newest version is looked up again in the same listing, so it is the entry that was
    // planned.
    return steps.applyPoint(listing, listing.entries.at(listing.newestVersion()).path);
}

int PointBackAction::pointable(const VersionListing &listing, ActionResult *refusal) const
{
    const int index = before.isEmpty() ? -1 : listing.indexOf(before);
    if (before.isEmpty())
        *refusal = ActionResult::refused(Error(Error::Refused, Error::LedNowhere));
    else if (!listing.isVersion(index))
        *refusal = ActionResult::refused(Error(Error::Refused, Error::NoLongerVersion, {before}));
    // When before is a version, refusal is left untouched, so its prior ok decides the answer.
    return refusal->ok ? index : -1;
}

Plan PointBackAction::plan(const VersionListing &listing)
{
    Plan plan;
    const int current = listing.currentIndex();
    // The action refuses if the version in use is no longer switchedTo, which means someone
    // changed the link meanwhile; the refusal reports where the link leads now.
    if (current < 0 || listing.entries.at(current).name != switchedTo) {
        const QString now = LinkSteps::fileNameOf(SafeFs::linkTarget(listing.linkPath()));
        plan.result = ActionResult::refused(Error(Error::Refused, Error::ChangedMeanwhile, {now}));
        plan.result.before = plan.result.after = now;
        plan.result.follows = listing.follows();
        return plan;
    }
    index = pointable(listing, &plan.result);
    if (index >= 0)
        plan.result = steps.planPoint(listing, listing.entries.at(index).path);
    // Pointed back or not, nothing follows the failed version again.
    plan.result.follows = listing.follows();
    steps.planHold(listing, &plan.result);
    return plan;
}

ActionResult PointBackAction::apply(const Plan &plan, const VersionListing &listing)
{
    // An empty plan means neither a point nor a Hold is due.
    if (plan.result.plan.isEmpty())
        return plan.result;
    ActionResult result = plan.result;
    // The plan's steps are cleared so that only the steps actually made are reported.
    result.plan.clear();
    if (index >= 0)
        result = steps.applyPoint(listing, listing.entries.at(index).path);
    result.follows = listing.follows();
    steps.applyHold(listing, &result);
    return result;
}

Plan ToLinkAction::plan(const VersionListing &listing)
{
    // A link already at the target's name is AlreadyDone.
    if (listing.targetIndex >= 0 && listing.entries.at(listing.targetIndex).isLink)
        return {ActionResult::alreadyDone(Error::AlreadyLink, {listing.linkName()})};
    // The plain file becomes a dated version with a link to it, and following ends, as for a pick
    // that sets aside.
    Plan plan {steps.planSetAside(listing)};
    if (plan.result.ok)
        steps.planHold(listing, &plan.result);
    return plan;
}

ActionResult ToLinkAction::apply(const Plan &, const VersionListing &listing)
{
    ActionResult result = steps.applySetAside(listing);
    if (result.ok)
        steps.applyHold(listing, &result);
    return result;
}
