/*
 * Renames a version of the first operand's target, passing --force and dry-run on to
 * VersionActions.
 */
#include "renamecommand.h"
#include "commandline.h"
#include "versionactions.h"

ActionResult RenameCommand::act(const QFileInfo &link)
{
    return VersionActions(link, line.dryRun)
        .rename(line.operands.at(1), line.operands.at(2), line.force);
}
