// A target brought to a wanted state, whole, as one action; and the keep
// marks made exactly those wanted.
#include "actions.h"
#include "versionactions.h"

#include <algorithm>

using Step = ActionResult::Step;

AppliedState VersionActions::apply(const WantedState &wanted)
{
    const FolderSession folder = session();
    ApplyAction action(folder, wanted);
    const ActionResult refusal = action.check();
    return action.applied(refusal.ok ? folder.run(action) : refusal);
}

ApplyAction::ApplyAction(const FolderSession &session, const WantedState &wanted)
    : session(session)
{
    if (!wanted.version.isEmpty()) {
        auto pick = std::make_unique<PickAction>(session, wanted.version, true);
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
        steps.push_back(std::make_unique<CleanUpAction>(session, *wanted.keep));
}

ActionResult ApplyAction::check()
{
    // The marks as they are, for an answer refused before the lock.
    noteMarks(VersionListing::read(session.settings.target));
    return linkCheck ? linkCheck() : ActionResult();
}

ActionResult ApplyAction::prepare()
{
    for (const auto &step : steps) {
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
    std::sort(keptBefore.begin(), keptBefore.end());
}

// Adds what one step came to; false where the steps stop, at a refusal.
// What is so already is no refusal: there is nothing to tell of it.
static bool joinStep(ActionResult *all, const ActionResult &step)
{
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
    if (!step.warning.isEmpty())
        LinkSteps::warn(all, step.warning);
    if (step.ok || step.refusal == ActionResult::AlreadyDone)
        return true;
    all->ok = false;
    all->refusal = step.refusal;
    all->message = step.message;
    all->problems = step.problems;
    return false;
}

// The marks a step would set, set in a dry run's listing for the steps after
// it; a moved link or a version moved away they do not see.
static void markAsPlanned(VersionListing *listing, const QVector<Step> &plan)
{
    const QString linkName = listing->linkName();
    for (const Step &step : plan) {
        if (step.kind == Step::Follow || step.kind == Step::Hold)
            listing->state.setFollows(linkName, step.kind == Step::Follow);
        else if (step.kind == Step::Keep || step.kind == Step::Unkeep)
            listing->state.setKept(linkName, step.names.at(0), step.kind == Step::Keep);
    }
}

Plan ApplyAction::plan(const VersionListing &listing)
{
    noteMarks(listing);
    Plan all;
    // A real run plans each step in apply, once the steps before are taken.
    if (!session.settings.dryRun)
        return all;
    VersionListing marked = listing;
    for (const auto &step : steps) {
        const Plan planned = step->plan(marked);
        if (!joinStep(&all.result, planned.result))
            break;
        markAsPlanned(&marked, planned.result.plan);
    }
    return all;
}

ActionResult ApplyAction::apply(const Plan &, const VersionListing &listing)
{
    ActionResult all;
    VersionListing now = listing;
    for (const auto &step : steps) {
        const Plan planned = step->plan(now);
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

Plan KeptAction::plan(const VersionListing &listing)
{
    Plan plan;
    QStringList marked;
    for (const QString &name : qAsConst(wanted)) {
        ActionResult refusal;
        const int index = LinkSteps::versionIndex(listing, name, &refusal);
        if (index < 0)
            plan.result.problems << refusal.message;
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
    if (!plan.result.problems.isEmpty()) {
        plan.result.ok = false;
        plan.result.refusal = ActionResult::NotAVersion;
        plan.result.message = plan.result.problems.join(QLatin1Char('\n'));
    }
    return plan;
}

ActionResult KeptAction::apply(const Plan &plan, const VersionListing &listing)
{
    const ActionResult written = steps.session.changeState([&](FolderState &state) {
        for (const Step &step : plan.result.plan)
            state.setKept(listing.linkName(), step.names.at(0), step.kind == Step::Keep);
    });
    return written.ok ? plan.result : written;
}
