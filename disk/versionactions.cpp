/*
 * Each public action builds a fresh FolderSession from the shared settings, constructs the
 * matching action object over it and hands it to the session's run. pick, add and recordContent
 * first ask the action's check and return its refusal without running. verify and run instead work
 * through LinkSteps over the session. The settings carry the target, the dry-run flag and a lock
 * wait copied from a process-wide default. datedName and isPlainName are static name helpers that
 * use no settings.
 */
#include "versionactions.h"
#include "actions/actions.h"
#include "pathlock.h"

#include <QDate>

#include <atomic>

// Atomic, so that setting the default in one thread while objects are built in another is no data
// race; only objects built afterwards see a new value.
static std::atomic<int> defaultLockWait {PathLock::DefaultWaitMsecs};

VersionActions::VersionActions(const QFileInfo &targetFile, bool dryRun)
{
    settings.target = targetFile;
    settings.dryRun = dryRun;
    // Copied once here: a later setDefaultLockWait leaves this object's wait as it is, and
    // setLockWait changes only this object.
    settings.lockWait = defaultLockWait;
}

void VersionActions::setDefaultLockWait(int msecs)
{
    defaultLockWait = msecs;
}

void VersionActions::setPhaseReport(const std::function<void(Phase)> &report)
{
    // The lambda holds its own copy of report, and an empty report is tolerated. Phase's values
    // are defined as ActionSettings' own, so the cast keeps each phase.
    settings.phaseReport = [report](ActionSettings::Phase phase) {
        if (report)
            report(Phase(phase));
    };
}

ActionResult VersionActions::pick(const QString &version, bool setAsidePlainTarget)
{
    // Nothing but the link and this version is looked at.
    const FolderSession folder = session();
    PickAction action(folder, version, setAsidePlainTarget);
    // A refusal found by check is returned before the session's run is reached.
    if (const ActionResult refusal = action.check(); !refusal.ok)
        return refusal;
    // Only the last part of version is passed, so an absolute path and a bare file name give the
    // same name here.
    return folder.run({QFileInfo(version).fileName()}, action);
}

ActionResult VersionActions::toLink()
{
    const FolderSession folder = session();
    ToLinkAction action(folder);
    return folder.run(action);
}

ActionResult VersionActions::rename(const QString &version, const QString &newName, bool mayLeave)
{
    const FolderSession folder = session();
    RenameAction action(folder, version, newName, mayLeave);
    return folder.run(action);
}

ActionResult VersionActions::goBack()
{
    const FolderSession folder = session();
    GoBackAction action(folder);
    return folder.run(action);
}

ActionResult VersionActions::add(const QString &source, bool use)
{
    const FolderSession folder = session();
    AddAction action(folder, source, use);
    if (const ActionResult refusal = action.check(); !refusal.ok)
        return refusal;
    return folder.run(action);
}

ActionResult VersionActions::moveToTrash(const QStringList &names, const VersionListing *seen)
{
    const FolderSession folder = session();
    TrashAction action(folder, names, seen);
    return folder.run(action);
}

ActionResult VersionActions::cleanUp(int keep)
{
    const FolderSession folder = session();
    CleanUpAction action(folder, keep);
    return folder.run(action);
}

ActionResult VersionActions::linkNewest()
{
    const FolderSession folder = session();
    LinkNewestAction action(folder);
    return folder.run(action);
}

ActionResult VersionActions::pointBack(const QString &before, const QString &switchedTo)
{
    const FolderSession folder = session();
    PointBackAction action(folder, before, switchedTo);
    return folder.run(action);
}

ActionResult VersionActions::follow(bool on)
{
    const FolderSession folder = session();
    FollowAction action(folder, on);
    return folder.run(action);
}

ActionResult VersionActions::followNewest()
{
    const FolderSession folder = session();
    FollowNewestAction action(folder);
    return folder.run(action);
}

ActionResult VersionActions::keep(const QString &version, bool on)
{
    const FolderSession folder = session();
    KeepAction action(folder, version, on);
    return folder.run(action);
}

ActionResult VersionActions::recordContent(const QStringList &versions)
{
    const FolderSession folder = session();
    RecordAction action(folder, versions);
    if (const ActionResult refusal = action.check(); !refusal.ok)
        return refusal;
    return folder.run(action);
}

ActionResult VersionActions::verify(const QStringList &versions)
{
    const FolderSession folder = session();
    // No action object is built; verifyVersions works over the session's LinkSteps.
    return verifyVersions(LinkSteps(folder), versions);
}

ActionResult VersionActions::run(const QString &version, const QStringList &arguments, int *status)
{
    const FolderSession folder = session();
    return runVersion(LinkSteps(folder), version, arguments, status);
}

QString VersionActions::datedName(const QString &path)
{
    const QFileInfo info(path);
    // For "app.tar.gz" the stem is "app.tar" plus "-" and today's date, and the suffix "gz", so
    // the first candidate is that stem with "-1.gz".
    const QString stem
        = info.completeBaseName() + QDate::currentDate().toString(QStringLiteral("-yyyyMMdd"));
    const QString suffix = info.suffix();
    const QDir dir = info.dir();
    // All parts are substituted in one pass, so a "%1" in the file's own
    // name is kept as it is.
    for (qint64 n = 1;; ++n) {
        // A file with no suffix gets no trailing dot: the stem plus "-1", then "-2" and so on.
        const QString candidate = suffix.isEmpty()
            ? QStringLiteral("%1-%2").arg(stem, QString::number(n))
            : QStringLiteral("%1-%2.%3").arg(stem, QString::number(n), suffix);
        // A name too long for the folder would only fail later.
        if (SafeFs::fittingName(candidate, 0) != candidate)
            return QString();
        // The loop ends only here or at the length check; the first number whose name is not taken
        // wins, so 1 and 2 being taken gives 3.
        if (!SafeFs::exists(dir.absoluteFilePath(candidate)))
            return candidate;
    }
}

bool VersionActions::isPlainName(const QString &name)
{
    // "." and ".." would name the directory itself or its parent rather than an entry of its own.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
#ifdef Q_OS_WIN
    // On Windows a backslash is a separator too, and a colon would name a drive or a stream.
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
#endif
    return true;
}
