/*
 * Runs a folder action at once and, if it reports the folder busy, keeps it as the single pending
 * action and polls the folder's lock every 100 ms until it frees, then runs it again. A newer wait
 * replaces the older one, whose done is told it was cancelled; cancel() does the same, while
 * forget() drops it silently. The waiting signal names the lock holder, and carries an empty
 * string when waiting ends.
 */
#include "folderwait.h"
#include "safefs.h"

#include <QCoreApplication>

FolderWait::FolderWait(QObject *parent)
    : QObject(parent)
{
    // Often enough that the action follows the other's within a glance.
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &FolderWait::poll);
}

FolderWait *FolderWait::instance()
{
    // Built on first call and parented to the application object.
    static FolderWait *const one = new FolderWait(QCoreApplication::instance());
    return one;
}

void FolderWait::run(const QString &folder, const Action &action, const Done &done)
{
    const ActionResult result = action();
    if (result.error.kind != Error::Busy) {
        done(result);
        return;
    }
    wait({folder, action, done});
}

void FolderWait::wait(const Pending &next)
{
    // The action that waited before is given up: the user asked for another.
    if (isWaiting() && pending.done)
        pending.done(ActionResult::refused(Error(Error::Refused, Error::WaitCancelled)));
    pending = next;
    const SafeFs::LockHolder holder = SafeFs::lockHolder(pending.folder);
    if (holder.process.isEmpty()) {
        emit waiting(tr("Waiting for another Quillfen, which is changing %1…").arg(pending.folder));
    } else {
        const QString who
            = QCoreApplication::translate("SafeFs", "%1, process %2")
                  .arg(holder.program.isEmpty() ? QStringLiteral("?") : holder.program,
                       holder.process);
        emit waiting(tr("Waiting for %1, which is changing %2…").arg(who, pending.folder));
    }
    timer.start();
}

void FolderWait::poll()
{
    FsError error;
    // Only probes the lock; any outcome other than busy ends the wait.
    const qintptr handle = SafeFs::tryLock(pending.folder, false, error);
    if (handle < 0 && SafeFs::isBusy(error))
        return;
    SafeFs::unlock(handle);
    timer.stop();
    // Copied and cleared first, so a fresh wait started inside run sets pending anew.
    const Pending now = pending;
    pending = Pending();
    emit waiting(QString());
    // The action takes the lock itself; should another have taken it in
    // between, it waits again.
    run(now.folder, now.action, now.done);
}

void FolderWait::cancel()
{
    if (!isWaiting())
        return;
    timer.stop();
    const Pending given = pending;
    pending = Pending();
    emit waiting(QString());
    // done is called last, after state is cleared, so it may start another wait.
    given.done(ActionResult::refused(Error(Error::Refused, Error::WaitCancelled)));
}

void FolderWait::forget()
{
    timer.stop();
    pending = Pending();
    emit waiting(QString());
}
