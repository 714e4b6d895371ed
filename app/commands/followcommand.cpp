#include "followcommand.h"
#include "commandline.h"
#include "versionactions.h"

ActionResult FollowCommand::act(const QFileInfo &link)
{
    return checked(link, VersionActions(link, line.dryRun).follow(follows()));
}

QStringList FollowCommand::printed(const ActionResult &result) const
{
    return {follows() && result.ok ? result.after : QString()};
}

void FollowCommand::addFields(QJsonObject *answer, const ActionResult &result) const
{
    // Told whether or not it changed: it is what was asked.
    answer->insert(QStringLiteral("follows"), result.follows);
}
