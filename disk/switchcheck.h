#ifndef SWITCHCHECK_H
#define SWITCHCHECK_H

#include "actionresult.h"

#include <QFileInfo>
#include <QString>

#include <functional>

class QObject;
class QProcess;

// A switch that checks itself: after the link moved, a command of the
// user's says whether the new version works, and where it does not (or
// does not answer in time) the link is pointed back to where it led.
// The folder's lock is not held while the command runs.
class SwitchCheck
{
public:
    static constexpr int DefaultTimeoutSecs = 60;
    // A day: longer is no check but a wait, and its milliseconds still fit
    // the int that QProcess and QTimer take.
    static constexpr int MaxTimeoutSecs = 86400;

    // command runs through the system's shell (/bin/sh -c), with
    // QUILLFEN_LINK and QUILLFEN_VERSION in its environment, for at most
    // timeoutSecs (1 to MaxTimeoutSecs; others are brought into that range).
    SwitchCheck(const QFileInfo &targetFile, const QString &command, int timeoutSecs);

    // What switched (the result of a pick, a going back, a follow) came to
    // once checked: as it was where the link did not move or the command
    // succeeded; else refused, with the link pointed back where it still
    // leads where the switch put it (another change meanwhile stays), and
    // the target held.
    ActionResult checked(const ActionResult &switched) const;

    // As checked, without waiting, for a window: failed hears from the
    // event loop why the check failed (no error where it passed); pointing
    // the link back (pointBack) and telling it (outcome) are the caller's.
    void checkLater(const ActionResult &switched, QObject *context,
                    const std::function<void(const Error &why)> &failed) const;
    // The result of a switch whose check failed for why, once back (the
    // result of VersionActions::pointBack) was tried.
    ActionResult outcome(const ActionResult &switched, const Error &why,
                         const ActionResult &back) const;

    // What the command's standard output said, for standard error.
    QByteArray output() const { return said; }

private:
    // Runs the command: no error where it exited 0, else why not.
    Error failure(const QString &versionPath) const;
    // The command set up to run for the version at versionPath.
    void prepare(QProcess *process, const QString &versionPath) const;
    // Why the finished (or, where !ended, timed out) process failed, or no
    // error.
    Error verdict(QProcess *process, bool ended) const;

    QFileInfo target;
    QString command;
    int timeoutSecs;
    mutable QByteArray said;
};

#endif // SWITCHCHECK_H
