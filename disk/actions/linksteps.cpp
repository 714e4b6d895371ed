/*
 * Holds the checks and disk steps that several link actions share: finding a named version in the
 * listing, deciding whether the folder's state can be relied on, checking a version's content
 * against its recorded hash, pointing the link, and setting a plain target aside. Each step has a
 * plan form, which only reads the disk and builds an ActionResult, and an apply form, which runs
 * the plan again and then changes the disk and records the change through the FolderSession. The
 * checked forms use the CheckedVersion that checkContent filled: its identity and stamp are
 * compared just before and just after the link moves. Changes to the state, such as renewing a
 * record or ending following, go through session.changeState.
 */
#include "linksteps.h"
#include "versionactions.h"
#include "versionlisting.h"

using Step = ActionResult::Step;

QString LinkSteps::listedPath(const VersionListing &listing, const QString &path)
{
    // An empty path, or one the listing does not know, comes back unchanged; a path that
    // indexOfFile matches by another spelling comes back as that entry's own path.
    const int index = path.isEmpty() ? -1 : listing.indexOfFile(path);
    return index >= 0 ? listing.entries.at(index).path : path;
}

bool LinkSteps::stillHolds(const QString &path, const QByteArray &identity, const QByteArray &stamp)
{
    const SafeFs::EntryStat now = SafeFs::statEntry(path);
    // A link at path never counts; identity and stamp must both match exactly.
    return !now.isLink && now.identity == identity && now.stamp == stamp;
}

int LinkSteps::versionIndex(const VersionListing &listing, const QString &version,
                            ActionResult *refusal)
{
    // A relative version resolves against the folder, so "v2" and the folder's own full path to v2
    // name the same file.
    const QFileInfo named(listing.dir, version);
    QString name = named.fileName();
    const QString linkName = listing.linkName();
    const auto refuse = [&](Error::Case why, const QStringList &names) {
        *refusal = ActionResult::refused(Error(Error::NotAVersion, why, names));
        return -1;
    };
    // The folder counts as the same where its absolute paths are equal as strings or SafeFs
    // reports the same identity for both.
    const bool sameFolder = named.absolutePath() == listing.dir.absolutePath()
        || SafeFs::identityOf(named.absolutePath(), true)
            == SafeFs::identityOf(listing.dir.absolutePath(), true);
    if (!sameFolder || !VersionActions::isPlainName(name))
        return refuse(Error::NotInFolder, {version, linkName, listing.dir.absolutePath()});
    // The folder spelled another way: the entry that is the file.
    if (named.absolutePath() != listing.dir.absolutePath()
        && listing.indexOfFile(named.absoluteFilePath()) >= 0)
        name = listing.entries.at(listing.indexOfFile(named.absoluteFilePath())).name;
    // A file that exists but is not listed gives index -1, and the decision is left to isVersion.
    const int index = listing.indexOf(name);
    if (index < 0 && !SafeFs::exists(named.absoluteFilePath()))
        return refuse(Error::NoSuchVersion, {name, linkName});
    // A link among the entries is refused as a version unless it is the target itself.
    if (index >= 0 && index != listing.targetIndex && listing.entries.at(index).isLink)
        return refuse(Error::VersionIsLink, {name, linkName, listing.entries.at(index).linkTarget});
    if (!listing.isVersion(index))
        return refuse(Error::NotAVersionOf, {name, linkName});
    return index;
}

bool LinkSteps::stateTrusted(const VersionListing &listing, ActionResult *refusal) const
{
    // force lets an action go ahead over a state that could not be read; otherwise the state's
    // problem becomes the cause of the refusal.
    if (!listing.state.problem().failed() || session.settings.force)
        return true;
    *refusal = ActionResult::refused(
        Error(Error::StateUnreadable, Error::StateNotTrusted).because(listing.state.problem()));
    return false;
}

bool LinkSteps::checkContent(const VersionListing &listing, int index, CheckedVersion *checked,
                             ActionResult *refusal) const
{
    const VersionEntry &entry = listing.entries.at(index);
    FsError error;
    // The file is opened first, so the hash and the later identity checks all concern this
    // opening, whatever the name holds afterwards.
    if (!SafeFs::openRegular(entry.path, &checked->file, error)) {
        *refusal
            = ActionResult::refused(Error(Error::Refused, Error::CannotOpen, {entry.name}, error));
        return false;
    }
    const SafeFs::OpenedFile &file = checked->file;
    const FolderState::Record recorded = listing.state.record(listing.linkName(), entry.name);
    // An unchanged stamp costs no hash; another file under the name has no
    // record.
    if (recorded.sha256.isEmpty() || !recorded.isOf(file.stamp) || recorded.stamp == file.stamp)
        return true;
    const qint64 total = file.size;
    // The hash is read through the opened file and reports progress to goOn; contentRefusal
    // reports an empty hash as RecordUnreadable.
    const QByteArray present = SafeFs::sha256Of(
        file, [this, total](qint64 done) { return session.settings.goOn(done, total); });
    // Written to while it was read: what was hashed is not what is there.
    const bool steady = SafeFs::stampOf(file) == file.stamp;
    // Only a matching hash over a steady read fills sha256 and renewedStamp, which is what lets
    // renewRecord store the new stamp.
    if (present == recorded.sha256 && steady) {
        checked->sha256 = present;
        checked->renewedStamp = file.stamp;
        return true;
    }
    // With force, a differing or unsteady content is accepted without renewing its record.
    if (session.settings.force)
        return true;
    *refusal = ActionResult::refused(contentRefusal(entry, recorded.sha256, present, steady));
    refusal->verified.append(
        {entry.name, ActionResult::Verification::Changed, recorded.sha256, present});
    return false;
}

Error LinkSteps::contentRefusal(const VersionEntry &entry, const QByteArray &recorded,
                                const QByteArray &present, bool steady)
{
    // The order decides the reason: an empty hash comes first, then an unsteady read, and only
    // then a real difference shown as both hashes in hex.
    if (present.isEmpty())
        return Error(Error::ContentChanged, Error::RecordUnreadable, {entry.name});
    if (!steady)
        return Error(Error::ContentChanged, Error::WrittenWhileChecked, {entry.name});
    return Error(
        Error::ContentChanged, Error::ContentDiffers,
        {entry.name, QString::fromLatin1(recorded.toHex()), QString::fromLatin1(present.toHex())});
}

void LinkSteps::renewRecord(const VersionListing &listing, const QString &name,
                            const CheckedVersion &checked) const
{
    // Nothing is renewed without a new stamp, or where the name no longer holds the same file
    // unchanged since it was checked.
    if (checked.renewedStamp.isEmpty()
        || !stillHolds(listing.dir.absoluteFilePath(name), checked.file.identity,
                       checked.file.stamp))
        return;
    // Where the state cannot be written, the record stays as it was and the
    // next check hashes again: nothing for the user to do.
    session.changeState([&](FolderState &state) {
        FolderState::Record recorded = state.record(listing.linkName(), name);
        // The record is read again inside the change; if its hash differs from the checked one,
        // another writer has replaced it and the record is left alone.
        if (recorded.sha256 != checked.sha256)
            return;
        recorded.stamp = checked.renewedStamp;
        state.setRecord(listing.linkName(), name, recorded);
    });
}

ActionResult LinkSteps::planPoint(const VersionListing &listing, const QString &versionPath) const
{
    const QString linkPath = listing.linkPath();
    // before is the link's current target in the listing's own spelling; it is what gets recorded
    // as the previous version.
    const QString before = listedPath(listing, SafeFs::linkTarget(linkPath));
    ActionResult result;
    result.before = fileNameOf(before);
    result.after = fileNameOf(versionPath);
    // The version in use picked again, however the link spells its folder:
    // nothing to change, nothing to record. (A second name of the same file
    // is another version's name, as while a rename is under way.)
    const SafeFs::EntryStat link = SafeFs::statEntry(linkPath);
    // Nothing changes when the link's named identity equals the version's and the file names
    // match. A link to folder/../folder/v2 with version v2 matches; a link to a second name v2b of
    // the same file does not, so a PointLink step is planned.
    if (link.isLink && !link.namedIdentity.isEmpty()
        && link.namedIdentity == SafeFs::identityOf(versionPath, false)
        && fileNameOf(SafeFs::linkTarget(linkPath)) == result.after)
        return result;
    result.changed = true;
    result.plan.append({Step::PointLink, {listing.linkName(), result.before, result.after}});
    return result;
}

ActionResult LinkSteps::applyPoint(const VersionListing &listing, const QString &versionPath) const
{
    // The plan is run again against the disk, so a link that already leads to the version is left
    // unchanged and nothing is recorded.
    ActionResult result = planPoint(listing, versionPath);
    if (!result.changed)
        return result;
    const QString linkPath = listing.linkPath();
    const QString before = listedPath(listing, SafeFs::linkTarget(linkPath));
    FsError error;
    if (!SafeFs::pointLinkTo(versionPath, linkPath, error))
        return ActionResult::refused(
            Error(Error::Refused, Error::PointFailed, {fileNameOf(linkPath), result.after}, error));
    session.record(&result, before, versionPath);
    return result;
}

ActionResult LinkSteps::planPointChecked(const VersionListing &listing, const QString &path,
                                         const CheckedVersion &checked) const
{
    // If the name now holds another file, or the file changed since its check, nothing is planned.
    if (!stillHolds(path, checked.file.identity, checked.file.stamp))
        return ActionResult::refused(
            Error(Error::Refused, Error::ReplacedAfterCheck, {fileNameOf(path)}));
    return planPoint(listing, path);
}

ActionResult LinkSteps::applyPointChecked(const VersionListing &listing, const QString &path,
                                          const CheckedVersion &checked) const
{
    const ActionResult planned = planPointChecked(listing, path, checked);
    if (!planned.ok)
        return planned;
    const ActionResult result = applyPoint(listing, path);
    // A failed point is returned as it is; a point after which the name no longer holds the
    // checked file goes back.
    if (!result.ok || stillHolds(path, checked.file.identity, checked.file.stamp))
        return result;
    return swappedBack(listing, path, result);
}

// Swapped in the instant the link moved: it goes back where it led.
ActionResult LinkSteps::swappedBack(const VersionListing &listing, const QString &path,
                                    const ActionResult &pointed) const
{
    FsError error;
    // An empty before means the link led nowhere, so there is nothing to point back to.
    const QString before
        = pointed.before.isEmpty() ? QString() : listing.dir.absoluteFilePath(pointed.before);
    ActionResult refusal;
    // When the link is pointed back, the move back is recorded too, from the rejected path to the
    // earlier target.
    if (!before.isEmpty() && SafeFs::pointLinkTo(before, listing.linkPath(), error)) {
        refusal = ActionResult::refused(
            Error(Error::Refused, Error::SwappedPointedBack, {fileNameOf(path), pointed.before}));
        session.record(&refusal, path, before);
    } else {
        refusal = ActionResult::refused(
            Error(Error::Refused, Error::SwappedNotPointedBack, {fileNameOf(path)}));
        // When the link could not be pointed back, it still leads to the rejected file, so the
        // result is refused but reported as changed, with the step that was taken.
        refusal.changed = true;
        refusal.plan = pointed.plan;
    }
    refusal.before = pointed.before;
    // after is read from the disk again, so it names wherever the link leads now.
    refusal.after = fileNameOf(SafeFs::linkTarget(listing.linkPath()));
    return refusal;
}

ActionResult LinkSteps::planSetAside(const VersionListing &listing) const
{
    const QString path = listing.linkPath();
    // Only a plain file is set aside: should another program have made the
    // link meanwhile, setting it aside would leave a link to a link.
    if (!SafeFs::isRegularFile(path))
        return ActionResult::refused(
            Error(Error::Refused, Error::NoLongerPlain, {fileNameOf(path)}));
    const QString asideName = VersionActions::datedName(path);
    // An empty dated name is refused as too long.
    if (asideName.isEmpty())
        return ActionResult::refused(
            Error(Error::Refused, Error::AsideNameTooLong, {fileNameOf(path)}));
    ActionResult result;
    result.changed = true;
    result.path = listing.dir.absoluteFilePath(asideName);
    result.after = result.setAside = asideName;
    result.plan.append({Step::SetAside, {listing.linkName(), asideName}});
    return result;
}

ActionResult LinkSteps::applySetAside(const VersionListing &listing) const
{
    ActionResult result = planSetAside(listing);
    if (!result.ok)
        return result;
    FsError error;
    // The plan was run again just above, so the plain-file check is repeated immediately before
    // the move.
    if (!SafeFs::setAsideAsLink(listing.linkPath(), result.path, error))
        return ActionResult::refused(
            Error(Error::Refused, Error::SetAsideFailed, {fileNameOf(listing.linkPath())}, error));
    // The History gets an empty before, since no link led anywhere before the set aside.
    session.record(&result, QString(), result.path);
    return result;
}

void LinkSteps::planHold(const VersionListing &listing, ActionResult *result) const
{
    // Nothing is added unless the link was following; the Hold step then marks the result as
    // changed.
    if (!listing.follows())
        return;
    result->changed = true;
    result->followsChanged = true;
    result->follows = false;
    result->plan.append({Step::Hold, {listing.linkName()}});
}

void LinkSteps::applyHold(const VersionListing &listing, ActionResult *result) const
{
    if (!listing.follows())
        return;
    // planHold adds the Hold step last, and removeLast takes it off again when the write fails.
    planHold(listing, result);
    const ActionResult written = session.changeState(
        [&](FolderState &state) { state.setFollows(listing.linkName(), false); });
    if (written.ok)
        return;
    result->plan.removeLast();
    result->followsChanged = false;
    result->follows = true;
    // This assignment replaces any earlier warnings in result with the one saying that the link
    // still follows.
    result->warning
        = {Error(Error::Refused, Error::StillFollows, {listing.linkName()}).because(written.error)};
}
