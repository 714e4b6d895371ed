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
    process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process->setProgram(QStringLiteral("cmd.exe"));
    process->setNativeArguments(QStringLiteral("/c ") + command);
#else
    process->setProgram(QStringLiteral("/bin/sh"));
    process->setArguments({QStringLiteral("-c"), command});
#endif
}

QString SwitchCheck::verdict(QProcess *process, bool ended) const
{
    if (process->error() == QProcess::FailedToStart)
        return tr("the check %1 could not be started: %2").arg(command, process->errorString());
    said = process->readAllStandardOutput();
    if (!ended)
        return tr("the check %1 did not finish within %2 seconds")
            .arg(command, QString::number(timeoutSecs));
    if (process->exitStatus() == QProcess::CrashExit)
        return tr("the check %1 was ended by a signal").arg(command);
    if (process->exitCode() != 0)
        return tr("the check %1 exited with status %2")
            .arg(command, QString::number(process->exitCode()));
    return QString();
}

QString SwitchCheck::failure(const QString &versionPath) const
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
                             const std::function<void(const QString &why)> &failed) const
{
    if (!switched.ok || switched.dryRun || switched.before == switched.after
        || switched.after.isEmpty())
        return;
    auto *process = new QProcess(context);
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    prepare(process, target.dir().absoluteFilePath(switched.after));
    const SwitchCheck self = *this;
    const auto told = [self, process, failed](bool ended) {
        const QString why = self.verdict(process, ended);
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

ActionResult SwitchCheck::outcome(const ActionResult &switched, const QString &why,
                                  const ActionResult &back) const
{
    ActionResult result = ActionResult::refused(
        back.ok ? Error(Error::CheckFailed, Error::CheckPointedBack,
                        {why, target.fileName(), back.after})
                : Error(Error::CheckFailed, Error::CheckNotPointedBack, {why, target.fileName()})
                      .because(back.error));
    result.before = switched.before;
    result.after = back.after;
    result.setAside = switched.setAside;
    result.added = switched.added;
    // Told as it stands afterwards: what the switch left that was not
    // undone is a change, whoever asks.
    const bool followedBefore = switched.followsChanged ? !switched.follows : switched.follows;
    result.follows = back.follows;
    result.followsChanged = back.follows != followedBefore;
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
    const QString why = failure(target.dir().absoluteFilePath(switched.after));
    if (why.isEmpty())
        return switched;
    return outcome(switched, why,
                   VersionActions(target).pointBack(switched.before, switched.after));
}
