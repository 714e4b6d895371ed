#ifndef FOLDERACTION_H
#define FOLDERACTION_H

#include "actionresult.h"

#include <QFileInfo>

#include <functional>

class VersionListing;

// How the actions on one target's folder are to be carried out.
struct ActionSettings
{
    enum Phase { Copying, Checking, Publishing };
    QFileInfo target;
    bool dryRun = false;
    bool force = false;
    int lockWait = 0;
    std::function<bool(qint64 done, qint64 total)> progress;
    std::function<void(Phase)> phaseReport;

    bool goOn(qint64 done, qint64 total) const { return !progress || progress(done, total); }
    void report(Phase phase) const
    {
        if (phaseReport)
            phaseReport(phase);
    }
};

// What an action will change, decided on the folder as it is under the
// lock: its steps in order and what they come to, or why it is refused. A
// dry run is its plan.
struct Plan
{
    ActionResult result;

    void add(ActionResult::Step::Kind kind, const QStringList &names)
    {
        result.plan.append({kind, names});
    }
    // Where it has something to do: a refusal may still take a step (a
    // link held all the same).
    bool goesAhead() const { return result.ok || !result.plan.isEmpty(); }
};

// One action on a folder, run by FolderSession: planned on a fresh listing
// under the lock, then applied unless it is a dry run.
class FolderAction
{
public:
    virtual ~FolderAction() = default;
    // What a real run does before it takes the lock (a long copy), or a
    // refusal.
    virtual ActionResult prepare() { return ActionResult(); }
    // Just before the lock is sought, in every run: the wait is the action's.
    virtual void locking() { }
    // Changes nothing.
    virtual Plan plan(const VersionListing &listing) = 0;
    // Takes the plan's steps; result.plan names those taken.
    virtual ActionResult apply(const Plan &plan, const VersionListing &listing) = 0;
};

#endif // FOLDERACTION_H
