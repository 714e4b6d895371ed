#include "foldersession.h"
#include "history.h"
#include "linksteps.h"
#include "pathlock.h"
#include "safefs.h"
#include "versionlisting.h"

#include <QRegularExpression>

ActionResult FolderSession::run(FolderAction &action, const QStringList *only) const
{
    // A dry run changes nothing, so it needs the lock no more than a listing.
    if (settings.dryRun) {
        action.locking();
        return take(action, readListing(only));
    }
    if (const ActionResult refusal = action.prepare(); !refusal.ok)
        return refusal;
    action.locking();
    const PathLock lock(settings.target.absolutePath(), false, settings.lockWait,
                        [this] { return settings.goOn(0, 0); });
    if (!lock.isLocked())
        return lockRefusal(lock);
    VersionListing listing;
    const QStringList notes = clearLeftovers(only, &listing);
    ActionResult result = take(action, listing);
    if (!notes.isEmpty()) {
        QStringList told = notes;
        if (!result.warning.isEmpty())
            told << result.warning;
        result.warning = told.join(QLatin1String("; "));
        result.changed = true;
    }
    return result;
}

ActionResult FolderSession::take(FolderAction &action, const VersionListing &listing) const
{
    Plan plan = action.plan(listing);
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
        if (!some.needsWholeFolder())
            return some;
    }
    return VersionListing::read(settings.target);
}

ActionResult FolderSession::lockRefusal(const PathLock &lock) const
{
    const QString folder = settings.target.absolutePath();
    if (lock.stopped())
        return ActionResult::refused(tr("Cancelled: nothing was changed"));
    if (lock.timedOut())
        return ActionResult::refused(
            tr("Another Quillfen process is changing %1 and did not finish within %2 "
               "seconds; nothing was changed. Try again.")
                .arg(folder, QString::number(settings.lockWait / 1000)),
            ActionResult::Busy);
    return ActionResult::refused(
        tr("Could not lock %1: %2; nothing was changed").arg(folder, lock.error().text));
}

// Under the lock no other Quillfen is half-way through an action here: what
// a killed one left is cleared, and its step finished or undone.
QStringList FolderSession::clearLeftovers(const QStringList *only, VersionListing *listing) const
{
    const QString folder = settings.target.absolutePath();
    QStringList swept;
    SafeFs::removeStaleTemporaries(folder, &swept);
    QStringList notes;
    if (!swept.isEmpty())
        notes << tr("%1 in %2 had a name of Quillfen's temporaries and no other name: moved to "
                    "the trash")
                     .arg(swept.join(QLatin1String(", ")), folder);
    *listing = readListing(only);
    const QString recovered = finishInterrupted(*listing);
    if (!recovered.isEmpty()) {
        notes << recovered;
        *listing = readListing(only);
    }
    return notes;
}

QString FolderSession::finishInterrupted(const VersionListing &listing) const
{
    if (listing.targetIndex < 0)
        return QString();
    const VersionEntry &link = listing.entries.at(listing.targetIndex);
    if (!link.isLink && link.links > 1)
        return finishSetAside(listing);
    return finishRename(listing);
}

// A plain target and its dated name as one file: a set aside was cut short
// after its first step, and is finished.
QString FolderSession::finishSetAside(const VersionListing &listing) const
{
    const VersionEntry &link = listing.entries.at(listing.targetIndex);
    const QRegularExpression dated(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(listing.base) + QStringLiteral("-[0-9]{8}-[0-9]+")
        + (listing.suffix.isEmpty()
               ? QString()
               : QRegularExpression::escape(QLatin1Char('.') + listing.suffix))));
    for (int i = 0; i < listing.entries.size(); ++i) {
        const VersionEntry &entry = listing.entries.at(i);
        if (!listing.isVersion(i) || entry.identity != link.identity
            || !dated.match(entry.name).hasMatch())
            continue;
        FsError error;
        if (!SafeFs::linkInPlaceOf(link.path, entry.path, error))
            return tr("%1 and %2 are one file, left so by an interrupted Quillfen; it could "
                      "not be made a link: %3")
                .arg(link.name, entry.name, error.text);
        ActionResult made;
        record(&made, QString(), entry.path);
        const QString done = tr("%1 was being set aside as %2 when a Quillfen was interrupted: "
                                "it is a link to %2 now")
                                 .arg(link.name, entry.name);
        return made.warning.isEmpty() ? done : done + QLatin1String("; ") + made.warning;
    }
    return QString();
}

// The version in use under two names: a rename was cut short. The name the
// link names stays, the other goes.
QString FolderSession::finishRename(const VersionListing &listing) const
{
    const int current = listing.currentIndex();
    if (current < 0 || listing.entries.at(current).links < 2)
        return QString();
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
    if (kept < 0 || others.isEmpty())
        return QString();
    QStringList removed;
    FsError error;
    for (const QString &other : qAsConst(others)) {
        if (SafeFs::removeNameIfSame(other, listing.entries.at(kept).path, error))
            removed << LinkSteps::fileNameOf(other);
    }
    if (removed.isEmpty())
        return QString();
    return tr("%1 was the second name of %2, left by a rename that a Quillfen did not finish: "
              "removed, the version keeps the name %2")
        .arg(removed.join(QLatin1String(", ")), listing.entries.at(kept).name);
}

ActionResult FolderSession::finished(ActionResult result, const VersionListing &listing) const
{
    if (result.before.isEmpty() && result.after.isEmpty())
        result.before = result.after
            = LinkSteps::fileNameOf(SafeFs::linkTarget(listing.linkPath()));
    result.dryRun = settings.dryRun;
    return result;
}

void FolderSession::record(ActionResult *result, const QString &before, const QString &after) const
{
    QString error;
    if (!History::append(settings.target.absoluteFilePath(), before, after, &error))
        result->warning = tr("The change was made, but the history %1 could not be written: %2")
                              .arg(History::filePath(), error);
}

ActionResult FolderSession::changeState(const std::function<void(FolderState &)> &change) const
{
    FolderState state = FolderState::read(settings.target.absolutePath());
    change(state);
    const Error error = state.write();
    if (error.failed())
        return ActionResult::refused(Error::told(error));
    return ActionResult();
}
