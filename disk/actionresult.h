#ifndef ACTIONRESULT_H
#define ACTIONRESULT_H

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// What one action on a target's folder came to: done or refused with the
// reason for the user, what the link led to before and after, and what the
// action made or moved. A warning tells what went wrong besides a change
// that was made.
class ActionResult
{
public:
    enum Refusal {
        NotRefused,
        Refused, // the disk or the folder's state did not allow it
        NotAVersion, // what was named is not one of the target's versions
        Busy, // another Quillfen kept the folder locked
        AlreadyDone, // what was asked for is so already: nothing to change
        LeavesList, // the new name would not be one of the target's versions
        BadName, // a name no version may have, asked for all the same
        StateUnreadable, // the folder's state, which this relies on, cannot be read
        ContentChanged, // the version is not as recorded, or was written while hashed
    };

    static ActionResult refused(const QString &message, Refusal why = Refused)
    {
        ActionResult result;
        result.ok = false;
        result.refusal = why;
        result.message = message;
        return result;
    }

    bool ok = true;
    Refusal refusal = NotRefused;
    bool changed = false; // something on disk is not as it was (or would be)
    bool dryRun = false; // planned only: nothing was changed
    QString message; // why nothing (or not everything) was changed
    QStringList problems; // where several things failed, each; message joins them
    QString warning; // done, but the user should know this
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
    QVector<QPair<QString, QString>> kept; // what a clean-up kept, and why
    // Whether the target follows its newest version, where the action
    // started or ended that.
    bool followsChanged = false;
    bool follows = false;
    // Versions newer than the link's that are still being written, so that
    // following looks again.
    QStringList unfinished;
    // What a record or a verification found, for each version it looked at:
    // "recorded", "same", "changed" or "unrecorded", with the recorded and
    // the present SHA-256 (raw bytes, empty where not known).
    struct Verification
    {
        QString name;
        QString state;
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
