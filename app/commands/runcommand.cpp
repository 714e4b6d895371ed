#include "runcommand.h"
#include "commandline.h"
#include "versionactions.h"

int RunCommand::run()
{
    QFileInfo link;
    if (const int failed = actionTarget(&link))
        return failed;
    const ActionResult result = act(link);
    // Where it ran in a process of its own (Windows), its status is ours.
    return result.ok ? status : finish(result);
}

ActionResult RunCommand::act(const QFileInfo &link)
{
    VersionActions actions(link);
    actions.setForce(line.force);
    return actions.run(line.operands.at(1), line.operands.mid(2), &status);
}
