/*
 * Carries out --trash and --prune through VersionActions, and both pass on --dry-run and --force.
 * To a JSON answer it adds the names trashed and each kept version with the reason it stayed.
 * Prune runs its own checks before the shared finish: it finds the target, parses KEEP and reads
 * the folder's listing, and only then acts on the link in that folder.
 */
#include "trashcommand.h"
#include "commandline.h"
#include "configuredtarget.h"
#include "errortext.h"
#include "output.h"
#include "versionactions.h"
#include "versionlisting.h"

#include <QJsonArray>

ActionResult TrashCommand::act(const QFileInfo &link)
{
    VersionActions actions(link, line.dryRun);
    actions.setForce(line.force);
    // Operand 0 names the target and operand 1 the version, passed on as a list of one name.
    return actions.moveToTrash({line.operands.at(1)});
}

void TrashCommand::addFields(QJsonObject *answer, const ActionResult &result) const
{
    answer->insert(QStringLiteral("trashed"), QJsonArray::fromStringList(result.trashed));
    QJsonArray kept;
    for (const auto &version : result.kept)
        kept.append(QJsonObject {{QStringLiteral("name"), version.first},
                                 {QStringLiteral("reason"), ErrorText::of(version.second)}});
    answer->insert(QStringLiteral("kept"), kept);
}

int PruneCommand::run()
{
    // KEEP is looked at once the target is known, and before its folder is.
    const int target = targetIndex(line.operands.at(0));
    if (target < 0)
        return Output::BadUsage;
    bool isNumber = false;
    // Base 10 only, so "0x5" and "1e3" fail to parse, while "-1" parses but fails the keep < 0
    // test.
    keep = line.operands.at(1).toInt(&isNumber, 10);
    if (!isNumber || keep < 0) {
        out.complain(
            tr("KEEP must be a number of versions, 0 or more, not %1").arg(line.operands.at(1)));
        Output::showUsage();
        out.setKind(Error::Usage);
        return Output::BadUsage;
    }
    const VersionListing listing = VersionListing::read(targets.at(target).file);
    if (!readable(listing))
        return Output::Refused;
    return finish(act(QFileInfo(listing.dir.absoluteFilePath(listing.linkName()))));
}

ActionResult PruneCommand::act(const QFileInfo &link)
{
    VersionActions actions(link, line.dryRun);
    actions.setForce(line.force);
    return actions.cleanUp(keep);
}
