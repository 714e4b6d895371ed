/*
 * Runs a shell command after a link switch to judge the newly chosen version. prepare sets up the
 * process with the target and version paths in its environment, and verdict turns how it ended
 * into an Error. failure runs it blocking under a time limit; checked uses that and, on failure,
 * points the target back through VersionActions and merges both results in outcome. checkLater
 * runs the same check asynchronously and reports through a callback.
 */
#include "switchcheck.h"
#include "versionactions.h"

#include <QProcess>
#include <QTimer>

SwitchCheck::SwitchCheck(const QFileInfo &targetFile, const QString &command, int timeoutSecs)
    : target(targetFile)
    , command(command)
    , timeoutSecs(qBound(1, timeoutSecs, MaxTimeoutSecs))
{
}

void SwitchCheck::prepare(QProcess *process, const QString &versionPath) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLFEN_LINK"), target.absoluteFilePath());
    environment.insert(QStringLiteral("QUILLFEN_VERSION"), versionPath);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(target.absolutePath());
    // Its output must not mix with an answer for scripts: it is handed on
    // to standard error.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard input reads from the null device, so the command cannot wait on terminal input.
    process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process->setProgram(QStringLiteral("cmd.exe"));
    process->setNativeArguments(QStringLiteral("/c ") + command);
#else
    process->setProgram(QStringLiteral("/bin/sh"));
    process->setArguments({QStringLiteral("-c"), command});
#endif
}

Error SwitchCheck::verdict(QProcess *process, bool ended) const
{
    if (process->error() == QProcess::FailedToStart) {
        FsError system;
        system.setText(process->errorString());
        return Error(Error::CheckFailed, Error::CheckNotStarted, {command}, system);
    }
    // said is assigned inside a const method, so it must be mutable; standard output is kept even
    // on timeout, before exit status is examined.
    said = process->readAllStandardOutput();
    if (!ended)
        return Error(Error::CheckFailed, Error::CheckTimedOut,
                     {command, QString::number(timeoutSecs)});
    if (process->exitStatus() == QProcess::CrashExit)
        return Error(Error::CheckFailed, Error::CheckSignalled, {command});
    if (process->exitCode() != 0)
        return Error(Error::CheckFailed, Error::CheckExited,
                     {command, QString::number(process->exitCode())});
    return Error();
}

Error SwitchCheck::failure(const QString &versionPath) const
{
    QProcess process;
    prepare(&process, versionPath);
    process.start();
    if (!process.waitForStarted())
        return verdict(&process, false);
    const bool ended = process.waitForFinished(timeoutSecs * 1000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    return verdict(&process, ended);
}

void SwitchCheck::checkLater(const ActionResult &switched, QObject *context,
                             const std::function<void(const Error &why)> &failed) const
{
    // Nothing to check when the switch failed, was a dry run, left the target where it was, or
    // cleared it.
    if (!switched.ok || switched.dryRun || switched.before == switched.after
        || switched.after.isEmpty())
        return;
    auto *process = new QProcess(context);
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    prepare(process, target.dir().absoluteFilePath(switched.after));
    // A copy of this object is captured so the callbacks do not depend on this SwitchCheck
    // outliving the process.
    const SwitchCheck self = *this;
    const auto told = [self, process, failed](bool ended) {
        const Error why = self.verdict(process, ended);
        process->deleteLater();
        failed(why);
    };
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     process, [told, timer] {
                         timer->stop();
                         told(true);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [told, timer](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         timer->stop();
                         told(false);
                     });
    // Disconnecting first stops the kill from also firing finished and reporting twice;
    // told(false) then yields a timeout verdict.
    QObject::connect(timer, &QTimer::timeout, process, [process, told] {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
        told(false);
    });
    // A check still running when its window goes is ended with it.
    QObject::connect(context, &QObject::destroyed, process, [process] {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    });
    timer->start(timeoutSecs * 1000);
    process->start();
}

ActionResult SwitchCheck::outcome(const ActionResult &switched, const Error &why,
                                  const ActionResult &back) const
{
    // The message names where the target now points when pointing back worked; otherwise the
    // pointBack error is added as a second cause.
    Error failed = back.ok
        ? Error(Error::CheckFailed, Error::CheckPointedBack, {target.fileName(), back.after})
        : Error(Error::CheckFailed, Error::CheckNotPointedBack, {target.fileName()});
    failed.causes = {why};
    if (!back.ok)
        failed.causes.append(back.error);
    ActionResult result = ActionResult::refused(failed);
    result.before = switched.before;
    result.after = back.after;
    result.setAside = switched.setAside;
    result.added = switched.added;
    // Told as it stands afterwards: what the switch left that was not
    // undone is a change, whoever asks.
    const bool followedBefore = switched.followsChanged ? !switched.follows : switched.follows;
    result.follows = back.follows;
    result.followsChanged = back.follows != followedBefore;
    // If pointing back failed and the target still names the new version, the switch itself
    // remains a change.
    const bool linkStays = !back.ok && back.after == switched.after;
    result.changed = linkStays || result.followsChanged || !switched.setAside.isEmpty()
        || !switched.added.isEmpty();
    return result;
}

ActionResult SwitchCheck::checked(const ActionResult &switched) const
{
    if (!switched.ok || switched.dryRun || switched.before == switched.after
        || switched.after.isEmpty())
        return switched;
    // Blocks the caller for up to the timeout while the command runs.
    const Error why = failure(target.dir().absoluteFilePath(switched.after));
    if (!why.failed())
        return switched;
    // On failure the target is pointed from after back to before, and outcome reports the attempt
    // as refused whether or not that succeeds.
    return outcome(switched, why,
                   VersionActions(target).pointBack(switched.before, switched.after));
}
