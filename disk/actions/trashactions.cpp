// Moving versions to the trash: those named, or all but the newest.
#include "actions.h"
#include "versionactions.h"

#include <algorithm>

using Step = ActionResult::Step;

// The kind all the problems share, else a refusal of several kinds.
static Error::Kind sharedKind(const QVector<Error> &problems)
{
    // Called only with a non-empty list, as joined does; each problem's kind is compared with the
    // first one's, and one difference is enough to give Refused.
    for (const Error &problem : problems) {
        if (problem.kind != problems.constFirst().kind)
            return Error::Refused;
    }
    return problems.constFirst().kind;
}

// The names given are kept in their order unless a keep rule holds one; such a name goes into the
// result's kept list, with a Stays problem whose cause is the rule, and is not offered for moving.
QStringList TrashAction::chosen(const VersionListing &listing, ActionResult *result)
{
    const auto kept = VersionActions::keptVersions(
        listing, VersionActions::previousVersion(steps.session.settings.target));
    QStringList allowed;
    for (const QString &name : qAsConst(names)) {
        const auto rule
            = std::find_if(kept.cbegin(), kept.cend(), [&](const QPair<QString, Error> &version) {
                  return version.first == name;
              });
        if (rule == kept.cend()) {
            allowed << name;
            continue;
        }
        result->kept.append(*rule);
        result->problems << Error(rule->second.kind, Error::Stays, {name}).because(rule->second);
    }
    return allowed;
}

// Every kept version is recorded, but no problem is added, so a clean-up that keeps versions back
// still counts as done; only the candidates beyond the keep count are offered.
QStringList CleanUpAction::chosen(const VersionListing &listing, ActionResult *result)
{
    const QString previous = VersionActions::previousVersion(steps.session.settings.target);
    result->kept = VersionActions::keptVersions(listing, previous);
    return VersionActions::pruneCandidates(listing, keep, previous);
}

// Every keep rule applies under the lock, to the folder as it is then,
// whoever chose the names and when.
Plan TrashAction::plan(const VersionListing &listing)
{
    // Without a trusted state nothing is chosen and the refusal that stateTrusted wrote is the
    // result.
    Plan plan;
    if (!steps.stateTrusted(listing, &plan.result))
        return plan;
    // chosen fills keptBack, which joined reads, so it must run before joined; outcomes holds one
    // checked result per chosen name, for apply to use.
    for (const QString &name : chosen(listing, &keptBack))
        outcomes << checkOne(listing, name);
    plan.result = joined(outcomes);
    return plan;
}

// Only outcomes that checkOne passed are moved; a failed move replaces just that outcome, the
// others still go, and joined builds the whole result again.
ActionResult TrashAction::apply(const Plan &, const VersionListing &listing)
{
    for (ActionResult &one : outcomes) {
        if (!one.ok)
            continue;
        const QString name = one.trashed.constFirst();
        const QString path = listing.entries.at(listing.indexOf(name)).path;
        FsError error;
        // moveToTrash writes where the version went into the outcome's path, which joined then
        // reports.
        if (!SafeFs::moveToTrash(path, &one.path, error))
            one = ActionResult::refused(Error(Error::Refused, Error::TrashFailed, {name}, error));
    }
    return joined(outcomes);
}

ActionResult TrashAction::joined(const QVector<ActionResult> &outcomes) const
{
    ActionResult all;
    all.kept = keptBack.kept;
    all.problems = keptBack.problems;
    // The result's kind stays NoError only while every problem is a name already gone; a kept-back
    // version makes it a real failure.
    bool onlyDone = keptBack.problems.isEmpty(); // nothing but what was not there to move
    for (const ActionResult &one : outcomes) {
        if (one.ok) {
            all.changed = true;
            all.trashed << one.trashed;
            // Where several were moved, the path is the last one's.
            all.path = one.path;
            all.plan.append({Step::Trash, one.trashed});
        } else {
            all.problems << one.error;
            onlyDone = onlyDone && one.isAlreadyDone();
        }
    }
    // Where some were moved, the result says so beside what was not.
    if (!all.problems.isEmpty()) {
        all.ok = false;
        // For example, two names of which one was already gone: ok is false, but with kind
        // NoError; a mix of in-use and refused problems gives Refused.
        all.error = Error(onlyDone ? Error::NoError : sharedKind(all.problems), Error::NoCase);
    }
    return all;
}

// The checks run in this order: gone since the earlier listing, gone and never there, not a
// version, in use, replaced since the earlier listing; only a name that passes all of them gets a
// result marked for trashing.
ActionResult TrashAction::checkOne(const VersionListing &listing, const QString &name) const
{
    const int index = listing.indexOf(name);
    // seen is an earlier listing, where there is one; -1 where there is none or the name was not
    // in it.
    const int seenIndex = seen ? seen->indexOf(name) : -1;
    const ActionResult changed
        = ActionResult::refused(Error(Error::Refused, Error::ChangedSinceListing, {name}));
    if (index < 0 && seenIndex >= 0)
        return changed;
    if (index < 0 && VersionActions::isPlainName(name)
        && !SafeFs::exists(listing.dir.absoluteFilePath(name)))
        return ActionResult::alreadyDone(Error::NothingToMove, {name, listing.dir.absolutePath()});
    if (!listing.isVersion(index))
        return ActionResult::refused(
            Error(Error::Refused, Error::TrashNotAVersion, {name, listing.linkName()}));
    const VersionEntry &entry = listing.entries.at(index);
    // Where the link points now, whoever changed it since the listing.
    const SafeFs::EntryStat link = SafeFs::statEntry(listing.linkPath());
    // The link counts as using the version whether it names it directly or reaches it through
    // further links.
    if (listing.isCurrent(index)
        || (link.isLink
            && (link.namedIdentity == entry.identity || link.reachedIdentity == entry.identity)))
        return ActionResult::refused(Error(Error::InUse, Error::InUseStays, {name}));
    // A same-named entry with a different identity or birth time is another file than the one that
    // was chosen, and is refused as changed.
    if (seenIndex >= 0) {
        const VersionEntry &then = seen->entries.at(seenIndex);
        if (then.identity != entry.identity || then.birthKnown != entry.birthKnown
            || then.birthMsecs != entry.birthMsecs)
            return changed;
    }
    ActionResult result;
    result.changed = true;
    result.trashed << name;
    return result;
}

// One entry per version that must stay, with the first reason that holds: in use, reached through
// the link, the previous version, or marked kept. An empty reached or previous identity matches
// nothing.
QVector<QPair<QString, Error>> VersionActions::keptVersions(const VersionListing &listing,
                                                            const QString &previousPath)
{
    // What the link finally leads to, through however many links.
    const QString linkPath = listing.linkPath();
    const SafeFs::EntryStat link = SafeFs::statEntry(linkPath);
    const QByteArray reached = link.isLink ? link.reachedIdentity : QByteArray();
    const QByteArray previous = SafeFs::identityOf(previousPath, false);
    QVector<QPair<QString, Error>> kept;
    for (int i = 0; i < listing.entries.size(); ++i) {
        if (!listing.isVersion(i))
            continue;
        const VersionEntry &entry = listing.entries.at(i);
        Error why;
        if (listing.isCurrent(i))
            why = Error(Error::InUse, Error::ReasonInUse);
        else if (!reached.isEmpty() && entry.identity == reached)
            why = Error(Error::InUse, Error::ReasonThroughLink,
                        {QFileInfo(SafeFs::linkTarget(linkPath)).fileName()});
        else if (!previous.isEmpty() && entry.identity == previous)
            why = Error(Error::Kept, Error::ReasonBack);
        else if (listing.isKept(i))
            why = Error(Error::Kept, Error::ReasonKept);
        if (why.failed())
            kept.append({entry.name, why});
    }
    return kept;
}

// Versions are counted in listing order; the first keep of them stay, as does any kept version,
// and the rest are returned. For example, keep 2 with A, B, C, D and C in use gives D alone. A
// keep of 0 or below offers every version not kept.
QStringList VersionActions::pruneCandidates(const VersionListing &listing, int keep,
                                            const QString &previousPath)
{
    QStringList kept;
    for (const auto &version : keptVersions(listing, previousPath))
        kept << version.first;
    QStringList names;
    int versions = 0;
    for (int i = 0; i < listing.entries.size(); ++i) {
        if (!listing.isVersion(i))
            continue;
        if (++versions <= keep || kept.contains(listing.entries.at(i).name))
            continue;
        names << listing.entries.at(i).name;
    }
    return names;
}
