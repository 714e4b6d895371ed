/*
 * Hands the --to-link action to VersionActions and passes the dry run through.
 */
#include "tolinkcommand.h"
#include "commandline.h"
#include "versionactions.h"

ActionResult ToLinkCommand::act(const QFileInfo &link)
{
    return VersionActions(link, line.dryRun).toLink();
}
