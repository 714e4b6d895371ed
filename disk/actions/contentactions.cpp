// Recording and verifying the versions' content, and running a version.
#include "actions.h"
#include "versionactions.h"

using Step = ActionResult::Step;
using Verification = ActionResult::Verification;

// The indices of the versions named, or of every version where none is;
// false with the refusal where a name is no version.
static bool versionIndices(const VersionListing &listing, const QStringList &names,
                           QVector<int> *indices, ActionResult *refusal)
{
    // Every version, without a look-up each: a folder of many is read once.
    for (int i = 0; names.isEmpty() && i < listing.entries.size(); ++i) {
        // This loop runs only when no names are given; with names, the one below does the work.
        if (listing.isVersion(i))
            indices->append(i);
    }
    for (const QString &name : names) {
        // The first name that is no version stops the loop, with versionIndex filling the refusal.
        // Indices found before it stay in the vector, and a name given twice appears twice.
        const int index = LinkSteps::versionIndex(listing, name, refusal);
        if (index < 0)
            return false;
        indices->append(index);
    }
    return true;
}

// Hashed without the lock, each through the file opened; recorded under it,
// where the name still holds the file hashed.
ActionResult RecordAction::check()
{
    // Read without the lock, so the hashing here holds no other run back.
    const VersionListing seen = VersionListing::read(steps.session.settings.target);
    QVector<int> indices;
    ActionResult refusal;
    if (!versionIndices(seen, versions, &indices, &refusal))
        return steps.session.finished(refusal, seen);
    for (const int index : qAsConst(indices)) {
        // A record is never laid over another: a changed version is not
        // made right by recording it again.
        if (seen.verified(index) != VersionListing::Unrecorded)
            continue;
        const VersionEntry &entry = seen.entries.at(index);
        SafeFs::OpenedFile file;
        FsError error;
        // The bytes are hashed through the opened file, with progress counted against the entry's
        // listed size.
        const QByteArray sha256 = SafeFs::openRegular(entry.path, &file, error)
            ? SafeFs::sha256Of(
                file, [&](qint64 done) { return steps.session.settings.goOn(done, entry.size); })
            : QByteArray();
        // An empty hash (the open failed, or hashing gave nothing) or a stamp that moved while
        // reading makes a problem instead of a record; the empty test comes first, so an unopened
        // file's stamp is never compared.
        if (sha256.isEmpty() || SafeFs::stampOf(file) != file.stamp)
            problems << Error(Error::Refused, Error::ReadNotWhole, {entry.name});
        else
            hashed.append({entry.name, file.identity, {sha256, file.stamp}});
    }
    return ActionResult();
}

Plan RecordAction::plan(const VersionListing &listing)
{
    Plan plan;
    ActionResult &result = plan.result;
    result.problems = problems;
    for (const Hashed &one : qAsConst(hashed)) {
        const QString path = listing.dir.absoluteFilePath(one.name);
        // Under the lock, a hash is kept only where the name still leads to the same identity and
        // stamp it had when hashed.
        if (!LinkSteps::stillHolds(path, one.identity, one.record.stamp)) {
            result.problems << Error(Error::Refused, Error::ChangedWhileRead, {one.name});
            continue;
        }
        recordable.append(one);
        result.verified.append(
            {one.name, Verification::Recorded, one.record.sha256, one.record.sha256});
        result.changed = true;
        plan.add(Step::Record, {one.name});
    }
    // Any problem refuses the action, yet the Record steps stay, so goesAhead holds and apply
    // still writes those that held.
    if (!result.problems.isEmpty()) {
        result.ok = false;
        result.error = Error(Error::Refused, Error::NoCase);
    } else if (!result.changed) {
        // No problems and nothing new to record: already done, with no steps.
        result = ActionResult::alreadyDone(Error::AllRecorded, {listing.linkName()});
    }
    return plan;
}

ActionResult RecordAction::apply(const Plan &plan, const VersionListing &listing)
{
    const ActionResult written = steps.session.changeState([&](FolderState &state) {
        for (const Hashed &one : qAsConst(recordable))
            state.setRecord(listing.linkName(), one.name, one.record);
    });
    return written.ok ? plan.result : written;
}

ActionResult verifyVersions(const LinkSteps &steps, const QStringList &versions)
{
    // Read once, without the lock; this function writes nothing.
    const VersionListing listing = VersionListing::read(steps.session.settings.target);
    ActionResult result;
    QVector<int> indices;
    // Without the records, every version would pass as unrecorded.
    if (!steps.stateTrusted(listing, &result)
        || !versionIndices(listing, versions, &indices, &result))
        return steps.session.finished(result, listing);
    for (const int index : qAsConst(indices)) {
        const VersionEntry &entry = listing.entries.at(index);
        const FolderState::Record recorded = listing.state.record(listing.linkName(), entry.name);
        // A record counts only where its hash is non-empty and isOf accepts the entry's present
        // stamp; otherwise the version is reported Unrecorded, not Changed.
        if (recorded.sha256.isEmpty() || !recorded.isOf(entry.stamp)) {
            result.verified.append({entry.name, Verification::Unrecorded, {}, {}});
            continue;
        }
        // Opened again by path; a failed open yields an empty hash, which differs from the record
        // and so reports Changed.
        const QByteArray present
            = VersionActions::sha256Of(entry.path, steps.session.settings.progress);
        const bool same = present == recorded.sha256;
        result.verified.append({entry.name, same ? Verification::Same : Verification::Changed,
                                recorded.sha256, present});
        if (!same)
            result.problems << Error(Error::Refused, Error::ChangedSinceRecorded, {entry.name});
    }
    if (!result.problems.isEmpty()) {
        result.ok = false;
        result.error = Error(Error::Refused, Error::NoCase);
    }
    return steps.session.finished(result, listing);
}

ActionResult runVersion(const LinkSteps &steps, const QString &version,
                        const QStringList &arguments, int *status)
{
    const QStringList named {QFileInfo(version).fileName()};
    const VersionListing listing = VersionListing::readSome(steps.session.settings.target, named);
    ActionResult refusal;
    LinkSteps::CheckedVersion checked;
    const int index = LinkSteps::versionIndex(listing, version, &refusal);
    // Checked in order: the name is a version, the state is trusted, and the content matches,
    // which leaves the opened file in checked.file.
    if (index < 0 || !steps.stateTrusted(listing, &refusal)
        || !steps.checkContent(listing, index, &checked, &refusal))
        return refusal;
    const VersionEntry &entry = listing.entries.at(index);
    // The folder's state is written under the lock alone.
    if (!checked.renewedStamp.isEmpty()) {
        // The renewal is run as its own locked action; its result is not looked at.
        RenewAction renew(steps, entry.name, checked);
        steps.session.run(named, renew);
    }
    // Written to since it was checked: the run would start other bytes.
    if (SafeFs::stampOf(checked.file) != checked.file.stamp)
        return ActionResult::refused(Error(Error::Refused, Error::ReplacedNotRun, {entry.name}));
    FsError error;
    *status = SafeFs::runOpened(checked.file, QStringList {entry.path} + arguments, error);
    // A negative status means the program could not be started.
    if (*status >= 0)
        return ActionResult();
    return ActionResult::refused(Error(Error::Refused, Error::RunFailed, {entry.name}, error));
}

QByteArray VersionActions::sha256Of(const QString &path,
                                    const std::function<bool(qint64 done, qint64 total)> &progress)
{
    SafeFs::OpenedFile file;
    FsError error;
    if (!SafeFs::openRegular(path, &file, error))
        return QByteArray();
    const qint64 total = file.size;
    // Without a progress callback, hashing always goes on; the total is the size found at open.
    return SafeFs::sha256Of(file, [&](qint64 done) { return !progress || progress(done, total); });
}
