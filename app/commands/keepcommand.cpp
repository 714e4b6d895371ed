/*
 * Marks or unmarks a version through VersionActions. The virtual keeps() chooses which, and also
 * fills the JSON answer's kept field.
 */
#include "keepcommand.h"
#include "commandline.h"
#include "versionactions.h"

ActionResult KeepCommand::act(const QFileInfo &link)
{
    return VersionActions(link, line.dryRun).keep(line.operands.at(1), keeps());
}

void KeepCommand::addFields(QJsonObject *answer, const ActionResult &) const
{
    answer->insert(QStringLiteral("kept"), keeps());
}
