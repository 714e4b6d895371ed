#ifndef ACTIONRESULT_H
#define ACTIONRESULT_H

#include "error.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// What one action on a target's folder came to: done, or refused with why
// (an Error, which the faces tell), what the link led to before and after,
// and what the action made or moved. The warnings tell what went wrong
// besides a change that was made.
class ActionResult
{
public:
    static ActionResult refused(const Error &error)
    {
        ActionResult result;
        result.ok = false;
        result.error = error;
        return result;
    }
    // What was asked for is so already: nothing to change, and no failure.
    // The note is an Error of no kind.
    static ActionResult alreadyDone(Error::Case note, const QStringList &names)
    {
        return refused(Error(Error::NoError, note, names));
    }
    bool isAlreadyDone() const { return !ok && !error.failed(); }

    bool ok = true;
    bool changed = false; // something on disk is not as it was (or would be)
    bool dryRun = false; // planned only: nothing was changed
    Error error; // why nothing (or not everything) was changed
    QVector<Error> problems; // where several things failed, each, told in place of error
    QVector<Error> warning; // done, but the user should know these
    // The file names the link led to before and leads to after the action;
    // empty where it led nowhere, or where no link was touched.
    QString before;
    QString after;
    QString path; // what the action made: the new name, the name set aside
    QString added; // the name a new version got
    QString setAside; // the name a plain file at the link's name got
    QString renamedFrom; // a version's old name, where it was renamed
    QString existing; // the version that already is what was asked for
    QStringList trashed; // the names moved to the trash
    QVector<QPair<QString, Error>> kept; // what a clean-up kept, and why (a reason)
    // Whether the target follows its newest version, where the action
    // started or ended that.
    bool followsChanged = false;
    bool follows = false;
    // Versions newer than the link's that are still being written, so that
    // following looks again.
    QStringList unfinished;
    // What a record or a verification found, for each version it looked at,
    // with the recorded and the present SHA-256 (raw bytes, empty where not
    // known).
    struct Verification
    {
        enum State { Recorded, Same, Changed, Unrecorded };
        QString name;
        State state = Unrecorded;
        QByteArray recorded;
        QByteArray present;
    };
    QVector<Verification> verified;
    // One change an action makes, as a kind and the file names it concerns
    // (no sentence), so that a face can tell the plan in its own words.
    struct Step
    {
        enum Kind {
            SetAside, // the plain file at the link's name, the name it gets
            PointLink, // the link, the version it led to (or empty), the one it leads to
            AddName, // a version, the second name it gets
            Rename, // a version, its new name
            RemoveName, // the name that goes, the name the file keeps
            CopyIn, // the file brought in, the version name it gets
            Trash, // the version moved to the trash
            Hold, // the link, which stops following its newest version
            Follow, // the link, which follows its newest version
            Keep, // the version marked as kept
            Unkeep, // the version whose mark goes
            Record, // the version whose content is recorded
        };
        Kind kind;
        QStringList names;
        bool operator==(const Step &other) const
        {
            return kind == other.kind && names == other.names;
        }
    };
    // The steps taken, in order; in a dry run, those a real run would take.
    QVector<Step> plan;
};

#endif // ACTIONRESULT_H
