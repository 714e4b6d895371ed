#ifndef ACTIONS_H
#define ACTIONS_H

#include "linksteps.h"
#include "versionlisting.h"
#include "wantedstate.h"

#include <QHash>

#include <memory>
#include <optional>
#include <vector>

// The actions of VersionActions, each planned on the folder as it is under
// the lock and then applied (see FolderSession). What each does is told in
// versionactions.h.

// Points the link to one checked version and holds it.
class PickAction : public FolderAction
{
public:
    PickAction(const FolderSession &session, const QString &version, bool setAsidePlainTarget)
        : steps(session)
        , version(version)
        , setAsidePlainTarget(setAsidePlainTarget)
    {
    }
    // Before the lock: the version's content, checked through the file
    // opened; under the lock only that its name still holds that very file.
    ActionResult check();
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

protected:
    // The version's index, or -1 with the refusal.
    virtual int chosen(const VersionListing &listing, ActionResult *refusal);
    static ActionResult afterAside(const ActionResult &aside, ActionResult pointed);

    LinkSteps steps;
    LinkSteps::CheckedVersion checked;
    QString version;
    bool setAsidePlainTarget = true;
    int index = -1;
    bool setsAside = false;
};

class GoBackAction : public PickAction
{
public:
    explicit GoBackAction(const FolderSession &session)
        : PickAction(session, QString(), false)
    {
    }

protected:
    int chosen(const VersionListing &listing, ActionResult *refusal) override;
};

class LinkNewestAction : public FolderAction
{
public:
    explicit LinkNewestAction(const FolderSession &session)
        : steps(session)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    LinkSteps steps;
};

class PointBackAction : public FolderAction
{
public:
    PointBackAction(const FolderSession &session, const QString &before, const QString &switchedTo)
        : steps(session)
        , before(before)
        , switchedTo(switchedTo)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    // Why the link cannot be pointed back, or the version's index.
    int pointable(const VersionListing &listing, ActionResult *refusal) const;

    LinkSteps steps;
    QString before;
    QString switchedTo;
    int index = -1;
};

class ToLinkAction : public FolderAction
{
public:
    explicit ToLinkAction(const FolderSession &session)
        : steps(session)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    LinkSteps steps;
};

class RenameAction : public FolderAction
{
public:
    RenameAction(const FolderSession &session, const QString &version, const QString &newName,
                 bool mayLeave)
        : steps(session)
        , version(version)
        , newName(newName)
        , mayLeave(mayLeave)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    // Why the version cannot have the new name, or an empty refusal.
    ActionResult refusal(const VersionListing &listing) const;
    ActionResult refused(Error::Kind kind, Error::Case why, const FsError &system = {}) const;
    ActionResult renameInUse(const VersionListing &listing, const ActionResult &planned) const;
    // Where the link did not follow: the old name back, and the refusal.
    ActionResult undo(const VersionListing &listing, const ActionResult &followed,
                      bool secondName) const;
    // A version kept or recorded stays so under its new name.
    void carryMarks(const VersionListing &listing, ActionResult *done) const;

    LinkSteps steps;
    QString version;
    QString newName;
    bool mayLeave = false;
    int index = -1;
    QString path;
    QString oldName;
    QString newPath;
};

class AddAction : public FolderAction
{
public:
    AddAction(const FolderSession &session, const QString &source, bool use)
        : steps(session)
        , source(source)
        , use(use)
    {
    }
    ~AddAction() override;
    // Before the lock, in every run: the source's size, and its SHA-256
    // where a version of its size may be the same build.
    ActionResult check();
    // Copies the source into a hidden temporary, unless it is a version
    // already.
    ActionResult prepare() override;
    void locking() override;
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    QString shown() const;
    ActionResult refused(Error::Case why, const FsError &system = {}) const;
    // The version's name for the copy: its own where it is named as one of
    // the target's versions and free, else a dated one; empty where none
    // fits.
    QString nameFor(const VersionListing &listing, int attempt) const;
    Plan planAdded(const VersionListing &listing);
    ActionResult publish(const VersionListing &listing, const QString &name);
    void recordAdded(const VersionListing &listing, const QString &path,
                     ActionResult *result) const;
    ActionResult followAdded(const VersionListing &listing, const ActionResult &added,
                             const ActionResult &followed) const;
    ActionResult used(const ActionResult &added, ActionResult pointed) const;
    QString usedPath(const VersionListing &listing, const ActionResult &added) const;
    int sameContent(const VersionListing &listing, bool mayRead);
    QByteArray hashOf(const VersionListing &listing, int index, bool mayRead);

    LinkSteps steps;
    QString source;
    bool use = false;
    qint64 size = 0;
    QByteArray sha256;
    SafeFs::OpenedFile opened;
    bool twin = false; // a version was found to be the source before the lock
    QString temporary;
    ActionResult addedPlan; // the copy's name, or why it is not added
    QHash<QByteArray, QByteArray> hashes; // of versions of its size, by stamp
};

// Moves versions to the trash, the keep rules applied under the lock.
class TrashAction : public FolderAction
{
public:
    TrashAction(const FolderSession &session, const QStringList &names, const VersionListing *seen)
        : steps(session)
        , names(names)
        , seen(seen)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

protected:
    // The names to move, and those kept with the reason, in result.
    virtual QStringList chosen(const VersionListing &listing, ActionResult *result);
    ActionResult checkOne(const VersionListing &listing, const QString &name) const;
    // Each name's outcome as one result; the kept and their reasons first.
    ActionResult joined(const QVector<ActionResult> &outcomes) const;

    LinkSteps steps;
    QStringList names;
    const VersionListing *seen = nullptr;
    ActionResult keptBack;
    QVector<ActionResult> outcomes;
};

class CleanUpAction : public TrashAction
{
public:
    CleanUpAction(const FolderSession &session, int keep)
        : TrashAction(session, QStringList(), nullptr)
        , keep(keep)
    {
    }

protected:
    QStringList chosen(const VersionListing &listing, ActionResult *result) override;

private:
    int keep = 0;
};

// Chooses the newest finished version that the link is to follow to.
class Following
{
public:
    Following(const LinkSteps &steps, const VersionListing &listing,
              const QString &finishedPath = {});
    ActionResult planned() const;
    ActionResult applied() const;

private:
    ActionResult told(ActionResult result) const;

    const LinkSteps &steps;
    const VersionListing &listing;
    int chosen = -1;
    LinkSteps::CheckedVersion checked;
    QStringList unfinished;
    QVector<Error> notFollowed;
};

class FollowAction : public FolderAction
{
public:
    FollowAction(const FolderSession &session, bool on)
        : steps(session)
        , on(on)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    ActionResult followed(const VersionListing &listing, ActionResult result) const;

    LinkSteps steps;
    bool on = false;
    std::optional<Following> following;
};

class FollowNewestAction : public FolderAction
{
public:
    explicit FollowNewestAction(const FolderSession &session)
        : steps(session)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    LinkSteps steps;
    std::optional<Following> following;
};

class KeepAction : public FolderAction
{
public:
    KeepAction(const FolderSession &session, const QString &version, bool on)
        : steps(session)
        , version(version)
        , on(on)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    LinkSteps steps;
    QString version;
    bool on = false;
    int index = -1;
};

// Records what was hashed before the lock, where the name still holds the
// file hashed.
class RecordAction : public FolderAction
{
public:
    RecordAction(const FolderSession &session, const QStringList &versions)
        : steps(session)
        , versions(versions)
    {
    }
    // Hashes the versions without the lock, each through the file opened.
    ActionResult check();
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    struct Hashed
    {
        QString name;
        QByteArray identity;
        FolderState::Record record;
    };
    LinkSteps steps;
    QStringList versions;
    QVector<Hashed> hashed;
    QVector<Hashed> recordable;
    QVector<Error> problems;
};

// Renews the record of a version checked before the lock.
class RenewAction : public FolderAction
{
public:
    RenewAction(const LinkSteps &steps, const QString &name,
                const LinkSteps::CheckedVersion &checked)
        : steps(steps)
        , name(name)
        , checked(checked)
    {
    }
    Plan plan(const VersionListing &) override { return Plan(); }
    ActionResult apply(const Plan &, const VersionListing &listing) override
    {
        steps.renewRecord(listing, name, checked);
        return ActionResult();
    }

private:
    const LinkSteps &steps;
    QString name;
    const LinkSteps::CheckedVersion &checked;
};

// Marks exactly the versions named as kept: the missing marks are set, the
// others removed, in one write of the folder's state. A name that is no
// version is refused, and the other marks are set all the same.
class KeptAction : public FolderAction
{
public:
    KeptAction(const FolderSession &session, const QStringList &wanted)
        : steps(session)
        , wanted(wanted)
    {
    }
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;

private:
    LinkSteps steps;
    QStringList wanted;
};

// The clean-up of an apply: in a dry run, Back returns to where a step
// before would have moved the link from, where one would have.
class ApplyCleanUpAction : public TrashAction
{
public:
    ApplyCleanUpAction(const FolderSession &session, int keep,
                       const std::optional<QString> &plannedPrevious)
        : TrashAction(session, QStringList(), nullptr)
        , keep(keep)
        , plannedPrevious(plannedPrevious)
    {
    }

protected:
    QStringList chosen(const VersionListing &listing, ActionResult *result) override;

private:
    int keep = 0;
    const std::optional<QString> &plannedPrevious;
};

// Brings one target to a wanted state as one action: each part a step of
// its own kind, planned in order, each on the folder as the steps before
// left it, under the one lock; in a dry run, as they would leave it (see
// seeAsPlanned). The first refusal ends it.
class ApplyAction : public FolderAction
{
public:
    ApplyAction(const FolderSession &session, const WantedState &wanted);
    // Before the lock: the checks of the step that moves the link.
    ActionResult check();
    ActionResult prepare() override;
    void locking() override;
    Plan plan(const VersionListing &listing) override;
    ActionResult apply(const Plan &plan, const VersionListing &listing) override;
    // The result with the marks before and after it.
    AppliedState applied(const ActionResult &result) const;

private:
    void noteMarks(const VersionListing &listing);

    const FolderSession &session;
    std::vector<std::unique_ptr<FolderAction>> steps;
    std::function<ActionResult()> linkCheck;
    std::optional<QString> plannedPrevious; // in a dry run, once the link would move
    bool followsBefore = false;
    QStringList keptBefore;
};

// Compares each version named (all, where none is) with its record.
ActionResult verifyVersions(const LinkSteps &steps, const QStringList &versions);
// Runs the version checked against its record in this process's place.
ActionResult runVersion(const LinkSteps &steps, const QString &version,
                        const QStringList &arguments, int *status);

#endif // ACTIONS_H
