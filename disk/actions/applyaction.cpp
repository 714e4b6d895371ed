// A target brought to a wanted state, whole, as one action; and the keep
// marks made exactly those wanted.
#include "actions.h"
#include "versionactions.h"

#include <QDateTime>

#include <algorithm>

using Step = ActionResult::Step;

AppliedState VersionActions::apply(const WantedState &wanted)
{
    // The check runs before the session takes the lock; a refusal there skips run entirely, and
    // applied still reports the marks noted by check, unchanged, as both before and after.
    const FolderSession folder = session();
    ApplyAction action(folder, wanted);
    const ActionResult refusal = action.check();
    return action.applied(refusal.ok ? folder.run(action) : refusal);
}

// At most one link step is made, with version taking precedence over previous and previous over
// source; trash, follows, kept and clean-up follow in that order, so the clean-up is planned after
// every other step. The clean-up is handed plannedPrevious, which a dry run's plan fills in.
ApplyAction::ApplyAction(const FolderSession &session, const WantedState &wanted)
    : session(session)
{
    if (!wanted.version.isEmpty()) {
        auto pick = std::make_unique<PickAction>(session, wanted.version, true);
        // The lambda holds a raw pointer; moving the unique_ptr into steps leaves the object where
        // it is, so the pointer stays good as long as steps holds it.
        linkCheck = [pick = pick.get()] { return pick->check(); };
        steps.push_back(std::move(pick));
    } else if (wanted.previous) {
        steps.push_back(std::make_unique<GoBackAction>(session));
    } else if (!wanted.source.isEmpty()) {
        auto add = std::make_unique<AddAction>(session, wanted.source, wanted.use);
        linkCheck = [add = add.get()] { return add->check(); };
        steps.push_back(std::move(add));
    }
    if (!wanted.trash.isEmpty())
        steps.push_back(std::make_unique<TrashAction>(session, wanted.trash, nullptr));
    if (wanted.follows)
        steps.push_back(std::make_unique<FollowAction>(session, *wanted.follows));
    if (wanted.kept)
        steps.push_back(std::make_unique<KeptAction>(session, *wanted.kept));
    if (wanted.keep)
        steps.push_back(
            std::make_unique<ApplyCleanUpAction>(session, *wanted.keep, plannedPrevious));
}

ActionResult ApplyAction::check()
{
    // The marks as they are, for an answer refused before the lock.
    noteMarks(VersionListing::read(session.settings.target));
    // Only a pick or an add step has a check before the lock; otherwise the answer is an empty, ok
    // result.
    return linkCheck ? linkCheck() : ActionResult();
}

ActionResult ApplyAction::prepare()
{
    for (const auto &step : steps) {
        // The first refusal ends preparing: the steps after it are neither prepared nor run.
        if (const ActionResult refusal = step->prepare(); !refusal.ok)
            return refusal;
    }
    return ActionResult();
}

void ApplyAction::locking()
{
    for (const auto &step : steps)
        step->locking();
}

void ApplyAction::noteMarks(const VersionListing &listing)
{
    followsBefore = listing.follows();
    keptBefore.clear();
    for (int i = 0; i < listing.entries.size(); ++i) {
        if (listing.isKept(i))
            keptBefore << listing.entries.at(i).name;
    }
    // Sorted, as applied sorts its kept list, so that before and after compare name by name.
    std::sort(keptBefore.begin(), keptBefore.end());
}

// Adds what one step came to; false where the steps stop, at a refusal.
// What is so already is no refusal: there is nothing to tell of it.
static bool joinStep(ActionResult *all, const ActionResult &step)
{
    // For before and after, the first step that reports either gives before and the last gives
    // after. For example, a pick reporting A to B followed by a trash reporting neither leaves
    // before A and after B.
    all->changed = all->changed || step.changed;
    all->plan += step.plan;
    if (!step.before.isEmpty() || !step.after.isEmpty()) {
        if (all->before.isEmpty() && all->after.isEmpty())
            all->before = step.before;
        all->after = step.after;
    }
    const auto take = [](QString *field, const QString &given) {
        if (!given.isEmpty())
            *field = given;
    };
    // A string field is overwritten only by a non-empty value, so the last step that names one
    // wins.
    take(&all->path, step.path);
    take(&all->added, step.added);
    take(&all->setAside, step.setAside);
    take(&all->existing, step.existing);
    all->trashed += step.trashed;
    all->kept += step.kept;
    all->unfinished += step.unfinished;
    if (step.followsChanged) {
        all->followsChanged = true;
        all->follows = step.follows;
    }
    all->warning += step.warning;
    // Already done counts as going on: the next step still runs.
    if (step.ok || step.isAlreadyDone())
        return true;
    all->ok = false;
    all->error = step.error;
    all->problems = step.problems;
    return false;
}

// A version a dry run would bring in, as the newest.
static void addPlanned(VersionListing *listing, const QString &name)
{
    VersionEntry entry;
    entry.name = name;
    entry.path = listing->dir.absoluteFilePath(name);
    entry.isFile = true;
    // The prefix keeps the identity distinct per name and unlike any real file's, so only this
    // entry matches it.
    entry.identity = "planned:" + name.toUtf8();
    entry.modifiedMsecs = QDateTime::currentMSecsSinceEpoch(); // just written, as it would be
    // Prepended as the newest; every entry after it moves one along, and targetIndex with them.
    listing->entries.prepend(entry);
    if (listing->targetIndex >= 0)
        ++listing->targetIndex;
}

// The link a dry run would move; Back would then return to where it led.
static void pointPlanned(VersionListing *listing, const QString &name,
                         std::optional<QString> *previous)
{
    const int index = listing->indexOf(name);
    // Nothing changes where the folder has no link entry or the name is not listed.
    if (listing->targetIndex < 0 || index < 0)
        return;
    VersionEntry &link = listing->entries[listing->targetIndex];
    const int current = listing->currentIndex();
    *previous = current >= 0 ? listing->entries.at(current).path : QString();
    // Both identities are set, so the planned listing sees the link naming and reaching the new
    // entry.
    link.namedIdentity = link.reachedIdentity = listing->entries.at(index).identity;
}

static void removePlanned(VersionListing *listing, const QString &name)
{
    const int index = listing->indexOf(name);
    // The link entry itself is never removed; an entry before it shifts targetIndex back by one.
    if (index < 0 || index == listing->targetIndex)
        return;
    listing->entries.remove(index);
    if (listing->targetIndex > index)
        --listing->targetIndex;
}

// The folder as a dry run's steps would leave it, for the steps after them.
static void seeAsPlanned(VersionListing *listing, const QVector<Step> &plan,
                         std::optional<QString> *previous)
{
    const QString linkName = listing->linkName();
    for (const Step &step : plan) {
        // The names follow each step's layout: CopyIn is {source, name}, so the version is at 1;
        // PointLink carries the version at 2; Trash, Keep and Unkeep at 0. Any other kind leaves
        // the planned listing as it is.
        switch (step.kind) {
        case Step::Follow:
        case Step::Hold:
            listing->state.setFollows(linkName, step.kind == Step::Follow);
            break;
        case Step::Keep:
        case Step::Unkeep:
            listing->state.setKept(linkName, step.names.at(0), step.kind == Step::Keep);
            break;
        case Step::CopyIn:
            addPlanned(listing, step.names.at(1));
            break;
        case Step::PointLink:
            pointPlanned(listing, step.names.at(2), previous);
            break;
        case Step::Trash:
            removePlanned(listing, step.names.at(0));
            break;
        default:
            break;
        }
    }
}

Plan ApplyAction::plan(const VersionListing &listing)
{
    noteMarks(listing);
    Plan all;
    // A real run plans each step in apply, once the steps before are taken.
    if (!session.settings.dryRun)
        return all;
    // A copy, changed step by step, so that each later step is planned on what the earlier ones
    // would leave, without touching the disk.
    VersionListing planned = listing;
    for (const auto &step : steps) {
        const Plan one = step->plan(planned);
        if (!joinStep(&all.result, one.result))
            break;
        // This is where plannedPrevious gets its value, for the clean-up step planned afterwards.
        seeAsPlanned(&planned, one.result.plan, &plannedPrevious);
    }
    return all;
}

ActionResult ApplyAction::apply(const Plan &, const VersionListing &listing)
{
    ActionResult all;
    VersionListing now = listing;
    for (const auto &step : steps) {
        // Each step is planned on the listing as the steps before it left it; the folder is read
        // again only after a step that changed something.
        const Plan planned = step->plan(now);
        // A plan that does not go ahead joins as it is: a refusal stops the steps, while already
        // done lets them go on.
        const ActionResult done = planned.goesAhead() ? step->apply(planned, now) : planned.result;
        if (!joinStep(&all, done))
            break;
        if (done.changed)
            now = VersionListing::read(session.settings.target);
    }
    return all;
}

AppliedState ApplyAction::applied(const ActionResult &result) const
{
    // Starts from the marks noted before, then replays the steps taken in order; a Keep is added
    // once, and an Unkeep removes every copy of the name.
    AppliedState state {result, followsBefore, followsBefore, keptBefore, keptBefore};
    for (const Step &step : result.plan) {
        if (step.kind == Step::Follow || step.kind == Step::Hold)
            state.follows = step.kind == Step::Follow;
        else if (step.kind == Step::Keep && !state.kept.contains(step.names.at(0)))
            state.kept << step.names.at(0);
        else if (step.kind == Step::Unkeep)
            state.kept.removeAll(step.names.at(0));
    }
    std::sort(state.kept.begin(), state.kept.end());
    return state;
}

// wanted is the whole set to be kept. A Keep step is planned for each wanted version not yet kept,
// deduplicated by entry name because two given names may lead to the same entry. An Unkeep step is
// planned for each recorded kept name not wanted that is still a version.
Plan KeptAction::plan(const VersionListing &listing)
{
    Plan plan;
    QStringList marked;
    for (const QString &name : qAsConst(wanted)) {
        ActionResult refusal;
        const int index = LinkSteps::versionIndex(listing, name, &refusal);
        if (index < 0)
            plan.result.problems << refusal.error;
        else if (!listing.isKept(index) && !marked.contains(listing.entries.at(index).name))
            marked << listing.entries.at(index).name;
    }
    for (const QString &name : qAsConst(marked))
        plan.add(Step::Keep, {name});
    for (const QString &name : listing.state.kept(listing.linkName())) {
        if (!wanted.contains(name) && listing.isVersion(listing.indexOf(name)))
            plan.add(Step::Unkeep, {name});
    }
    plan.result.changed = !plan.result.plan.isEmpty();
    // Any name that is not a version refuses the whole plan, yet the steps already found stay in
    // it, so goesAhead still holds where there are any.
    if (!plan.result.problems.isEmpty()) {
        plan.result.ok = false;
        plan.result.error = Error(Error::NotAVersion, Error::NoCase);
    }
    return plan;
}

ActionResult KeptAction::apply(const Plan &plan, const VersionListing &listing)
{
    // Every step is written in one read and write of the folder state; a failed write's refusal
    // replaces the plan's result.
    const ActionResult written = steps.session.changeState([&](FolderState &state) {
        for (const Step &step : plan.result.plan)
            state.setKept(listing.linkName(), step.names.at(0), step.kind == Step::Keep);
    });
    return written.ok ? plan.result : written;
}

QStringList ApplyCleanUpAction::chosen(const VersionListing &listing, ActionResult *result)
{
    // A dry run uses the previous version its planned PointLink recorded; otherwise it is read
    // from the folder.
    const QString previous = plannedPrevious
        ? *plannedPrevious
        : VersionActions::previousVersion(steps.session.settings.target);
    result->kept = VersionActions::keptVersions(listing, previous);
    return VersionActions::pruneCandidates(listing, keep, previous);
}
