// Bringing a file in as a new version, never replacing anything.
#include "actions.h"
#include "versionactions.h"

using Step = ActionResult::Step;

AddAction::~AddAction()
{
    if (!temporary.isEmpty())
        SafeFs::discardTemporary(temporary);
}

QString AddAction::shown() const
{
    const QFileInfo file(source);
    return file.fileName().isEmpty() ? source : file.fileName();
}

ActionResult AddAction::refused(Error::Case why, const FsError &system) const
{
    return ActionResult::refused(Error(Error::Refused, why, {shown()}, system));
}

// The reading without the lock, so that another Quillfen's change of the
// folder is done meanwhile, and the source read once: hashed alone where a
// version of its size may be the same build (which then needs no copy),
// else hashed as it is copied into a hidden temporary, which no version's
// name is.
ActionResult AddAction::check()
{
    const QFileInfo file(source);
    if (!file.exists())
        return refused(Error::AddNoSuchFile);
    if (!file.isFile())
        return refused(Error::AddNotAFile);
    FsError error;
    if (!SafeFs::openRegular(file.canonicalFilePath(), &opened, error))
        return ActionResult::refused(
            Error(Error::Refused, Error::AddFailed, {file.fileName()}, error));
    size = opened.size;
    const ActionSettings &settings = steps.session.settings;
    const VersionListing listing = VersionListing::read(settings.target);
    bool twinPossible = false;
    for (int i = 0; i < listing.entries.size() && !twinPossible; ++i)
        twinPossible = listing.isVersion(i) && listing.entries.at(i).size == size;
    if (!twinPossible)
        return ActionResult();
    settings.report(ActionSettings::Checking);
    sha256 = SafeFs::sha256Of(opened, [&](qint64 done) { return settings.goOn(done, size); });
    if (sha256.isEmpty())
        return ActionResult::refused(
            Error(Error::Refused, Error::AddUnreadable, {file.fileName()}));
    twin = sameContent(listing, true) >= 0;
    return ActionResult();
}

ActionResult AddAction::prepare()
{
    if (twin)
        return ActionResult();
    const ActionSettings &settings = steps.session.settings;
    settings.report(ActionSettings::Copying);
    FsError error;
    if (!SafeFs::copyToTemporary(
            opened.path, settings.target.absoluteFilePath(), &temporary, error,
            [&](qint64 done) { return settings.goOn(done, size); }, &sha256))
        return ActionResult::refused(
            Error(Error::Refused,
                  error.reason == FsError::Cancelled ? Error::AddCancelled : Error::AddFailed,
                  {QFileInfo(source).fileName()}, error));
    return ActionResult();
}

// The wait for the lock is part of adding to the folder.
void AddAction::locking()
{
    steps.session.settings.report(ActionSettings::Publishing);
}

QString AddAction::nameFor(const VersionListing &listing, int attempt) const
{
    // A build named as a version of this target keeps the name it is known
    // by (Tool-2.1.exe); any other gets a dated one.
    const QString ownName = QFileInfo(source).fileName();
    const bool keepsName = attempt == 0 && listing.isNamedLike(ownName)
        && ownName != listing.linkName() && VersionActions::isPlainName(ownName)
        && !SafeFs::isTemporaryName(ownName)
        && !SafeFs::exists(listing.dir.absoluteFilePath(ownName));
    return keepsName ? ownName
                     : VersionActions::datedName(listing.dir.absoluteFilePath(listing.linkName()));
}

// Under the lock only the checks and the naming.
Plan AddAction::planAdded(const VersionListing &listing)
{
    // The same build brought in again, under any path or name, is there
    // already: a deployment run twice adds it once. Nothing is read here: a
    // version of its size that arrived since it was hashed is not seen.
    const int same = sameContent(listing, false);
    if (same >= 0) {
        const QString existing = listing.entries.at(same).name;
        Plan plan {ActionResult::alreadyDone(Error::AlreadyAVersion,
                                             {shown(), listing.linkName(), existing})};
        plan.result.existing = existing;
        return plan;
    }
    if (twin)
        return {ActionResult::refused(Error(Error::Busy, Error::TwinGone, {shown()}))};
    const QString name = nameFor(listing, 0);
    if (name.isEmpty())
        return {ActionResult::refused(
            Error(Error::Refused, Error::AddNameTooLong, {shown(), listing.linkName()}))};
    Plan plan;
    plan.result.changed = true;
    plan.result.path = listing.dir.absoluteFilePath(name);
    plan.result.added = name;
    plan.add(Step::CopyIn, {QFileInfo(source).fileName(), name});
    return plan;
}

Plan AddAction::plan(const VersionListing &listing)
{
    const Plan added = planAdded(listing);
    addedPlan = added.result;
    // The new build is the newest, unless another program's is newer: a
    // real run looks again once it is added.
    if (!use && added.result.ok && listing.follows())
        return {followAdded(listing, added.result, steps.planPoint(listing, added.result.path))};
    if (!use || (!added.result.ok && !added.result.isAlreadyDone()))
        return added;
    // The build in use at once: one action, so that a dry run plans both.
    Plan plan {used(added.result, steps.planPoint(listing, usedPath(listing, added.result)))};
    if (plan.result.ok)
        steps.planHold(listing, &plan.result);
    return plan;
}

ActionResult AddAction::apply(const Plan &, const VersionListing &listing)
{
    const ActionResult added = addedPlan.ok ? publish(listing, addedPlan.added) : addedPlan;
    if (!use && added.ok && listing.follows()) {
        const VersionListing now = VersionListing::read(steps.session.settings.target);
        return followAdded(listing, added, Following(steps, now, added.path).applied());
    }
    if (!use || (!added.ok && !added.isAlreadyDone()))
        return added;
    ActionResult result = used(added, steps.applyPoint(listing, usedPath(listing, added)));
    if (result.ok)
        steps.applyHold(listing, &result);
    return result;
}

// A program that does not take the lock may take the free name meanwhile:
// the next one is tried.
ActionResult AddAction::publish(const VersionListing &listing, const QString &name)
{
    FsError error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString destination
            = listing.dir.absoluteFilePath(attempt == 0 ? name : nameFor(listing, attempt));
        if (SafeFs::publishTemporary(temporary, destination, error)) {
            temporary.clear();
            ActionResult result;
            result.changed = true;
            result.path = destination;
            result.added = LinkSteps::fileNameOf(destination);
            result.plan.append({Step::CopyIn, {QFileInfo(source).fileName(), result.added}});
            recordAdded(listing, destination, &result);
            return result;
        }
        if (error.reason != FsError::Taken)
            break;
    }
    const bool taken = error.reason == FsError::Taken;
    return ActionResult::refused(
        Error(taken ? Error::Exists : Error::Refused, Error::AddFailed, {shown()}, error));
}

void AddAction::recordAdded(const VersionListing &listing, const QString &path,
                            ActionResult *result) const
{
    const QString name = LinkSteps::fileNameOf(path);
    const ActionResult written = steps.session.changeState([&](FolderState &state) {
        state.setRecord(listing.linkName(), name, {sha256, SafeFs::statEntry(path).stamp});
    });
    if (sha256.isEmpty())
        result->warning = {Error(Error::Refused, Error::AddedUnreadable, {name})};
    else if (!written.ok)
        result->warning
            = {Error(Error::Refused, Error::AddedNotRecorded, {name}).because(written.error)};
}

ActionResult AddAction::followAdded(const VersionListing &listing, const ActionResult &added,
                                    const ActionResult &followed) const
{
    ActionResult result = followed;
    result.changed = true;
    result.path = added.path;
    result.added = added.added;
    result.plan = added.plan + followed.plan;
    if (result.warning.isEmpty())
        result.warning = added.warning;
    if (!result.ok)
        result.before = result.after
            = LinkSteps::fileNameOf(SafeFs::linkTarget(listing.linkPath()));
    return result;
}

QString AddAction::usedPath(const VersionListing &listing, const ActionResult &added) const
{
    return added.ok ? added.path : listing.dir.absoluteFilePath(added.existing);
}

ActionResult AddAction::used(const ActionResult &added, ActionResult pointed) const
{
    pointed.changed = pointed.changed || added.ok;
    pointed.path = added.ok ? added.path : QString();
    pointed.added = added.added;
    pointed.existing = added.existing;
    pointed.plan = added.plan + pointed.plan;
    if (pointed.ok && pointed.warning.isEmpty())
        pointed.warning = added.warning;
    return pointed;
}

// Same size first, so that only a likely twin costs reading. The versions
// come first, so that a copy of the version in use is named as that
// version, then a plain file at the link's name.
int AddAction::sameContent(const VersionListing &listing, bool mayRead)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < listing.entries.size(); ++i) {
            const VersionEntry &entry = listing.entries.at(i);
            const bool wanted = pass == 0
                ? listing.isVersion(i)
                : i == listing.targetIndex && entry.isFile && !entry.isLink;
            if (!wanted || entry.size != size)
                continue;
            if (SafeFs::leadToSameFile(entry.path, source))
                return i;
            if (!sha256.isEmpty() && hashOf(listing, i, mayRead) == sha256)
                return i;
        }
    }
    return -1;
}

QByteArray AddAction::hashOf(const VersionListing &listing, int index, bool mayRead)
{
    const VersionEntry &entry = listing.entries.at(index);
    const QByteArray known = hashes.value(entry.stamp);
    if (!known.isEmpty())
        return known;
    const FolderState::Record recorded = listing.state.record(listing.linkName(), entry.name);
    if (!recorded.sha256.isEmpty() && recorded.stamp == entry.stamp)
        return recorded.sha256;
    if (!mayRead)
        return QByteArray();
    SafeFs::OpenedFile file;
    FsError error;
    if (!SafeFs::openRegular(entry.path, &file, error))
        return QByteArray();
    const QByteArray hash = SafeFs::sha256Of(file);
    if (SafeFs::stampOf(file) != file.stamp)
        return QByteArray();
    hashes.insert(file.stamp, hash);
    return hash;
}
