#ifndef WANTEDSTATE_H
#define WANTEDSTATE_H

#include "actionresult.h"

#include <optional>

// The state one target is to be in, whole: each part given is brought about
// in this order, as one action under the folder's lock (see
// VersionActions::apply). At most one of version, previous and source moves
// the link; following the newest with one of those would move it on every
// run, and is the caller's to refuse.
struct WantedState
{
    QString version; // the version the link leads to
    bool previous = false; // the link back to where it led before
    QString source; // a file brought in as a version, unless one is that content
    bool use = false; // and the link to it
    QStringList trash; // the versions moved to the trash
    std::optional<bool> follows; // following the newest, or held
    std::optional<QStringList> kept; // exactly these versions marked as kept
    std::optional<int> keep; // all but the newest keep moved to the trash

    bool movesLink() const { return !version.isEmpty() || previous || (!source.isEmpty() && use); }
};

// What applying a wanted state came to: the action's result, and the marks
// before it and after (in a dry run, as planned).
struct AppliedState
{
    ActionResult result;
    bool followsBefore = false;
    bool follows = false;
    QStringList keptBefore;
    QStringList kept;
};

#endif // WANTEDSTATE_H
