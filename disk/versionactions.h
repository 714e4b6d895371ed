#ifndef VERSIONACTIONS_H
#define VERSIONACTIONS_H

#include "actionresult.h"
#include "actions/foldersession.h"
#include "safefs.h"
#include "versionlisting.h"
#include "wantedstate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <functional>

// The changes a user makes to one target's folder, whole, for the window and
// the command line alike. Each action runs in a FolderSession: it takes the
// folder's lock (so that no other Quillfen changes the folder meanwhile),
// clears its stale temporaries, reads the folder afresh, plans under the
// lock what it will change (result.plan), changes the disk, records every
// change of the link in the History, and returns what it came to. Every change keeps the guarantees
// of SafeFs: nothing but a link of ours is ever replaced, and the link's name never goes missing,
// not even when the process is killed.
class VersionActions
{
public:
    // The target whose link is targetFile (its name and folder). A dry run
    // plans each action exactly as a real one (the same checks, the same
    // choices) and stops before the first change, taking no lock.
    explicit VersionActions(const QFileInfo &targetFile, bool dryRun = false);

    // Points the link to the version named (a file name in the folder, or
    // its absolute path). A target that is still a plain file is set aside
    // first where setAsidePlainTarget is true, and refused otherwise.
    ActionResult pick(const QString &version, bool setAsidePlainTarget = true);

    // Sets the plain file at the target's name aside under its dated name
    // (see datedName) and puts a link to it in its place; result.path is the
    // dated name.
    ActionResult toLink();

    // Renames a version, never replacing anything. For the version in use
    // the new name is made first and the link follows it before the old name
    // goes, so that the link never dangles; where the link cannot follow,
    // the version keeps its old name and the rename is refused. result.path
    // is the new path.
    // A new name that would not be one of the target's versions (see
    // VersionListing::isNamedLike) is refused as LeavesList unless mayLeave.
    ActionResult rename(const QString &version, const QString &newName, bool mayLeave = false);

    // Points the link back to the version it led to before its latest
    // recorded change, where that is one of the target's versions now;
    // going back twice returns to where it was.
    ActionResult goBack();

    // Copies the file at source in as a new version, never replacing
    // anything; the link is not changed. A file named as one of the
    // target's versions (the base name first, the link's suffix last, not
    // the link's own name) keeps its name where it is free; any other gets
    // the first free dated name. A file
    // whose content already is one of the versions (same size and SHA-256)
    // is not added: AlreadyDone, with that version in existing.
    // Where use is true, the link is then pointed to the version added (or
    // to the one that already was that content), in the same action.
    ActionResult add(const QString &source, bool use = false);

    // Moves the versions of those names to the desktop's trash. The version
    // the link leads to at that moment, the target and anything that is no
    // version stay. Where seen is given, a version that changed since that
    // listing stays too. One result for all: trashed names what was moved,
    // message what was not and why.
    ActionResult moveToTrash(const QStringList &names, const VersionListing *seen = nullptr);

    // Moves all but the newest keep versions to the trash (see
    // pruneCandidates), choosing them under the lock.
    ActionResult cleanUp(int keep);

    // Where the target's name holds no link to a version (nothing, or a link
    // whose version is gone), links it to the newest version.
    ActionResult linkNewest();

    // Points the link back to before (a file name), where it still leads to
    // switchedTo, and holds it: the undoing of a switch whose check failed.
    // Where it cannot be pointed back it is held all the same. Another change
    // meanwhile stays, and is the refusal. result.follows tells whether the
    // target follows afterwards.
    ActionResult pointBack(const QString &before, const QString &switchedTo);

    // Makes the link follow the target's newest version (pointed to it now,
    // and by followNewest to each newer one that arrives), or, where on is
    // false, holds it where it is. Kept in the folder's state.
    ActionResult follow(bool on);
    // Where the target follows, points the link to the newest version that
    // is finished (see isFinished); newer ones still being written are
    // named in result.unfinished. Nothing where the target is held.
    ActionResult followNewest();
    // Marks the version as kept on purpose (no clean-up moves it), or
    // removes the mark.
    ActionResult keep(const QString &version, bool on);

    // Brings the target to the wanted state as one action (see WantedState);
    // nothing is written where it is so already.
    AppliedState apply(const WantedState &wanted);

    // Hashes the versions named (all without a record, where none is) and
    // records their content with the folder's state.
    ActionResult recordContent(const QStringList &versions);
    // Hashes the versions named (all, where none is) and compares each with
    // its record; refused where one changed. Changes nothing.
    ActionResult verify(const QStringList &versions);
    // Runs the version with the arguments in this process's place, the
    // link and the history untouched; returns only where it is refused or
    // cannot be started (on Windows, after it ended: *status is then the
    // program's, see SafeFs::runOpened).
    ActionResult run(const QString &version, const QStringList &arguments, int *status);

    // A pick of a version whose content changed since it was recorded goes
    // ahead all the same, and so does what relies on a folder's state that
    // cannot be read (a pick, following, a clean-up).
    void setForce(bool on) { settings.force = on; }
    // The SHA-256 of the regular file's content (opened as
    // SafeFs::openRegular does), or empty where it cannot be read; progress
    // as for a copy.
    static QByteArray sha256Of(const QString &path,
                               const std::function<bool(qint64 done, qint64 total)> &progress = {});

    // A version is taken by following once no process writes to it and
    // its last write is settleMsecs old.
    static bool isFinished(const VersionEntry &entry);
    static const int SettleMsecs = 500;

    // Hears how far a copy has come (done of total bytes; done is 0 while
    // another Quillfen holds the folder); false cancels the action, which
    // then changes nothing.
    void setProgress(const std::function<bool(qint64 done, qint64 total)> &report)
    {
        settings.progress = report;
    }
    // What an add is doing, for its progress: the bytes told are those of
    // this phase.
    enum Phase {
        Copying = ActionSettings::Copying,
        Checking = ActionSettings::Checking,
        Publishing = ActionSettings::Publishing
    };
    void setPhaseReport(const std::function<void(Phase)> &report);
    // How long an action waits for another Quillfen's lock before it is
    // refused as Busy; 0 refuses at once, so that a window can wait without
    // blocking. The default is for new objects of every thread.
    void setLockWait(int msecs) { settings.lockWait = msecs; }
    static void setDefaultLockWait(int msecs);

    // The versions a clean-up that keeps the newest keep moves to the trash:
    // all but the newest keep versions, never the target itself, another
    // link or a version keptVersions names. Newest first.
    static QStringList pruneCandidates(const VersionListing &listing, int keep,
                                       const QString &previousPath = QString());
    // The versions a clean-up always keeps, newest first, each with the
    // reason (a case of in-use or kept): the version in use, the one Back
    // returns to (at previousPath), and one the link reaches through another link.
    static QVector<QPair<QString, Error>> keptVersions(const VersionListing &listing,
                                                       const QString &previousPath);
    // The entry of listing that going back would point the link of
    // targetFile to, or -1 with the reason in *refusal: the one question
    // that both Back's offer and Back itself ask.
    static int backIndex(const QFileInfo &targetFile, const VersionListing &listing,
                         ActionResult *refusal);
    // Where Back would point the link of targetFile: the version before its
    // latest recorded change, or empty.
    static QString previousVersion(const QFileInfo &targetFile);

    // The first free name of the form base-yyyyMMdd-N.suffix for the file at
    // path, dated today; empty where such a name would be too long.
    static QString datedName(const QString &path);

    // A name that stays inside its directory and names an entry of its own:
    // not empty, not "." or "..", no separator and no NUL.
    static bool isPlainName(const QString &name);

private:
    // Each action runs over a session of its own.
    FolderSession session() const { return FolderSession(settings); }

    ActionSettings settings;
};

#endif // VERSIONACTIONS_H
