/*
 * Set and previous both switch the link through VersionActions, with --force and dry-run passed
 * on. Each then hands the result to checked, which runs the --check command where one was given.
 */
#include "setcommand.h"
#include "commandline.h"
#include "versionactions.h"

ActionResult SetCommand::act(const QFileInfo &link)
{
    VersionActions actions(link, line.dryRun);
    actions.setForce(line.force);
    return checked(link, actions.pick(line.operands.at(1)));
}

ActionResult PreviousCommand::act(const QFileInfo &link)
{
    VersionActions actions(link, line.dryRun);
    actions.setForce(line.force);
    return checked(link, actions.goBack());
}

QStringList PreviousCommand::printed(const ActionResult &result) const
{
    return {result.ok ? result.after : QString()};
}
