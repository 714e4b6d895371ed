#include "switchcheck.h"
#include "versionactions.h"

#include <QProcess>

SwitchCheck::SwitchCheck(const QFileInfo &targetFile, const QString &command, int timeoutSecs)
    : target(targetFile)
    , command(command)
    , timeoutSecs(timeoutSecs)
{
}

QString SwitchCheck::failure(const QString &versionPath) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLFEN_LINK"), target.absoluteFilePath());
    environment.insert(QStringLiteral("QUILLFEN_VERSION"), versionPath);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(target.absolutePath());
    // Its output must not mix with an answer for scripts: it is handed on
    // to standard error.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process.setProgram(QStringLiteral("cmd.exe"));
    process.setNativeArguments(QStringLiteral("/c ") + command);
#else
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), command});
#endif
    process.start();
    if (!process.waitForStarted())
        return tr("the check %1 could not be started: %2").arg(command, process.errorString());
    const bool ended = process.waitForFinished(timeoutSecs * 1000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    said = process.readAllStandardOutput();
    if (!ended)
        return tr("the check %1 did not finish within %2 seconds")
            .arg(command, QString::number(timeoutSecs));
    if (process.exitStatus() == QProcess::CrashExit)
        return tr("the check %1 was ended by a signal").arg(command);
    if (process.exitCode() != 0)
        return tr("the check %1 exited with status %2")
            .arg(command, QString::number(process.exitCode()));
    return QString();
}

ActionResult SwitchCheck::checked(const ActionResult &switched) const
{
    if (!switched.ok || switched.dryRun || switched.before == switched.after
        || switched.after.isEmpty())
        return switched;
    const QString why = failure(target.dir().absoluteFilePath(switched.after));
    if (why.isEmpty())
        return switched;
    const ActionResult back = VersionActions(target).pointBack(switched.before, switched.after);
    ActionResult result = ActionResult::refused(
        back.ok
            ? tr("%1: %2 was pointed back to %3").arg(why, target.fileName(), back.after)
            : tr("%1, and %2 was not pointed back: %3").arg(why, target.fileName(), back.message));
    result.before = switched.before;
    result.after = back.after;
    result.setAside = switched.setAside;
    result.followsChanged = switched.followsChanged || back.followsChanged;
    result.follows = false;
    return result;
}
