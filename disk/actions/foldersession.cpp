/*
 * Carries out one FolderAction on a target's folder. A dry run plans on a listing read without the
 * lock. A real run first prepares, then takes the folder lock, clears what an interrupted run
 * left, reads the listing again, and plans and applies under the lock. Every answer passes through
 * finished, which fills in where the link leads when the action left that empty. It also provides
 * the history append and the read-modify-write of the folder state that the actions call.
 */
#include "foldersession.h"
#include "history.h"
#include "linksteps.h"
#include "pathlock.h"
#include "safefs.h"
#include "versionlisting.h"

#include <QRegularExpression>

// only, where given, restricts the listing to the named versions and the link.
ActionResult FolderSession::run(FolderAction &action, const QStringList *only) const
{
    // A dry run changes nothing, so it needs the lock no more than a listing.
    if (settings.dryRun) {
        action.locking();
        return take(action, readListing(only));
    }
    // Prepared before the lock, so a long copy keeps the folder free for others.
    if (const ActionResult refusal = action.prepare(); !refusal.ok)
        return refusal;
    action.locking();
    // The lock is on the folder holding the target; goOn(0, 0) lets the progress callback cancel
    // the wait.
    const PathLock lock(settings.target.absolutePath(), false, settings.lockWait,
                        [this] { return settings.goOn(0, 0); });
    if (!lock.isLocked())
        return lockRefusal(lock);
    VersionListing listing;
    const QVector<Error> notes = clearLeftovers(only, &listing);
    ActionResult result = take(action, listing);
    // The notes on leftovers come before the action's own warnings.
    result.warning = notes + result.warning;
    // What a killed Quillfen left was changed, where a note is no failure.
    for (const Error &note : notes)
        result.changed = result.changed || !note.failed();
    return result;
}

ActionResult FolderSession::take(FolderAction &action, const VersionListing &listing) const
{
    Plan plan = action.plan(listing);
    // A dry run, or a plan with nothing to do, is answered without apply.
    if (settings.dryRun || !plan.goesAhead())
        return finished(plan.result, listing);
    return finished(action.apply(plan, listing), listing);
}

// An action on named versions reads only them and the link, however many
// versions the folder holds, unless a step cut short needs the rest.
VersionListing FolderSession::readListing(const QStringList *only) const
{
    if (only) {
        VersionListing some = VersionListing::readSome(settings.target, *only);
        // A partial read falls back to the whole folder when it needsWholeFolder.
        if (!some.needsWholeFolder())
            return some;
    }
    return VersionListing::read(settings.target);
}

ActionResult FolderSession::lockRefusal(const PathLock &lock) const
{
    const QString folder = settings.target.absolutePath();
    // Checked in order: a cancelled wait, a timeout, then any other failure. lockWait is in
    // milliseconds and shown in whole seconds, for example 30000 as "30".
    if (lock.stopped())
        return ActionResult::refused(Error(Error::Refused, Error::Cancelled));
    if (lock.timedOut())
        return ActionResult::refused(Error(Error::Busy, Error::LockTimedOut,
                                           {folder, QString::number(settings.lockWait / 1000)}));
    return ActionResult::refused(Error(Error::Refused, Error::LockFailed, {folder}, lock.error()));
}

// Under the lock no other Quillfen is half-way through an action here: what
// a killed one left is cleared, and its step finished or undone.
QVector<Error> FolderSession::clearLeftovers(const QStringList *only, VersionListing *listing) const
{
    const QString folder = settings.target.absolutePath();
    QStringList swept;
    // Stale temporaries are swept before the listing is read, so none of them appears in it.
    SafeFs::removeStaleTemporaries(folder, &swept);
    QVector<Error> notes;
    if (!swept.isEmpty())
        notes << Error(Error::NoError, Error::TemporariesSwept, swept + QStringList {folder});
    *listing = readListing(only);
    const QVector<Error> recovered = finishInterrupted(*listing);
    if (!recovered.isEmpty()) {
        notes << recovered;
        *listing = readListing(only);
    }
    return notes;
}

QVector<Error> FolderSession::finishInterrupted(const VersionListing &listing) const
{
    if (listing.targetIndex < 0)
        return {};
    const VersionEntry &link = listing.entries.at(listing.targetIndex);
    // A plain target with more than one hard link is taken as a cut-short set aside; anything else
    // is checked as a rename.
    if (!link.isLink && link.links > 1)
        return finishSetAside(listing);
    return finishRename(listing);
}

// A plain target and its dated name as one file: a set aside was cut short
// after its first step, and is finished.
QVector<Error> FolderSession::finishSetAside(const VersionListing &listing) const
{
    const VersionEntry &link = listing.entries.at(listing.targetIndex);
    // Matches base, a dash, eight digits, a dash and more digits, then the dot suffix if there is
    // one: for base Tool and suffix exe, Tool-12345678-2.exe.
    const QRegularExpression dated(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(listing.base) + QStringLiteral("-[0-9]{8}-[0-9]+")
        + (listing.suffix.isEmpty()
               ? QString()
               : QRegularExpression::escape(QLatin1Char('.') + listing.suffix))));
    for (int i = 0; i < listing.entries.size(); ++i) {
        const VersionEntry &entry = listing.entries.at(i);
        // Only a dated version that is the same file as the target qualifies; the first one found
        // is the only one acted on.
        if (!listing.isVersion(i) || entry.identity != link.identity
            || !dated.match(entry.name).hasMatch())
            continue;
        FsError error;
        if (!SafeFs::linkInPlaceOf(link.path, entry.path, error))
            return {Error(Error::Io, Error::SetAsideStuck, {link.name, entry.name}, error)};
        ActionResult made;
        // Recorded in history with an empty before and the dated path as after; a failed history
        // write comes back as a warning appended to the note.
        record(&made, QString(), entry.path);
        return QVector<Error> {
                   Error(Error::NoError, Error::SetAsideFinished, {link.name, entry.name})}
        + made.warning;
    }
    return {};
}

// The version in use under two names: a rename was cut short. The name the
// link names stays, the other goes.
QVector<Error> FolderSession::finishRename(const VersionListing &listing) const
{
    const int current = listing.currentIndex();
    // A rename was cut short only where the version in use has at least two hard links.
    if (current < 0 || listing.entries.at(current).links < 2)
        return {};
    const QString named = LinkSteps::fileNameOf(SafeFs::linkTarget(listing.linkPath()));
    int kept = -1;
    QStringList others;
    for (int i = 0; i < listing.entries.size(); ++i) {
        if (!listing.isCurrent(i) || !listing.isVersion(i))
            continue;
        if (listing.entries.at(i).name == named)
            kept = i;
        else
            others << listing.entries.at(i).path;
    }
    // Nothing is removed unless the name the link gives is among the current versions and another
    // name shares its file.
    if (kept < 0 || others.isEmpty())
        return {};
    QStringList removed;
    QVector<Error> stayed;
    for (const QString &other : qAsConst(others)) {
        FsError error;
        // Each other name is removed only while it is still the same file as the kept one.
        if (SafeFs::removeNameIfSame(other, listing.entries.at(kept).path, error))
            removed << LinkSteps::fileNameOf(other);
        else
            stayed << Error(Error::Io, Error::NameStays, {LinkSteps::fileNameOf(other)}, error);
    }
    if (removed.isEmpty())
        return stayed;
    return QVector<Error> {Error(Error::NoError, Error::RenameFinished,
                                 removed + QStringList {listing.entries.at(kept).name})}
    + stayed;
}

ActionResult FolderSession::finished(ActionResult result, const VersionListing &listing) const
{
    // Filled only when the action set neither: both become the name the link now leads to.
    if (result.before.isEmpty() && result.after.isEmpty())
        result.before = result.after
            = LinkSteps::fileNameOf(SafeFs::linkTarget(listing.linkPath()));
    result.dryRun = settings.dryRun;
    return result;
}

void FolderSession::record(ActionResult *result, const QString &before, const QString &after) const
{
    const Error error = History::append(settings.target.absoluteFilePath(), before, after);
    // A failed history write is a warning and does not fail the action.
    if (error.failed())
        result->warning = {
            Error(Error::Io, Error::HistoryNotWritten, {History::filePath()}).because(error)};
}

ActionResult FolderSession::changeState(const std::function<void(FolderState &)> &change) const
{
    // The state is read fresh and changed through the callback; a failed write becomes a refusal.
    FolderState state = FolderState::read(settings.target.absolutePath());
    change(state);
    const Error error = state.write();
    if (error.failed())
        return ActionResult::refused(Error(Error::Refused, Error::StateNotWritten).because(error));
    return ActionResult();
}
