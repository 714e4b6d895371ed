/*
 * Copies a file in as a target's newest version while reporting progress. The shared phase lets
 * the progress text, built once, follow the phase VersionActions reports, and the add's result
 * then passes through checked.
 */
#include "addcommand.h"
#include "commandline.h"
#include "progress.h"
#include "versionactions.h"

ActionResult AddCommand::act(const QFileInfo &link)
{
    VersionActions actions(link, line.dryRun);
    actions.setForce(line.force);
    // Only FILE's own name, so "/tmp/build/app.exe" reads "app.exe" in every progress line.
    const QString name = QFileInfo(line.operands.at(1)).fileName();
    // The bytes told are those of the phase the add is in.
    auto phase = QSharedPointer<VersionActions::Phase>::create(VersionActions::Copying);
    const Progress progress(&actions, [name, phase](const QString &done, const QString &total) {
        return *phase == VersionActions::Checking
            ? tr("Checking %1 against the versions: %2 of %3").arg(name, done, total)
            : tr("Copying %1: %2 of %3").arg(name, done, total);
    });
    // On Publishing the byte counts give way to a single "Adding NAME" line.
    actions.setPhaseReport([phase, name, progress](VersionActions::Phase now) {
        *phase = now;
        if (now == VersionActions::Publishing)
            progress.replace(tr("Adding %1").arg(name));
    });
    const ActionResult result = checked(link, actions.add(line.operands.at(1), line.use));
    progress.end();
    return result;
}

QStringList AddCommand::printed(const ActionResult &result) const
{
    // One line: the added version's file name, or an empty string where the add failed.
    return {result.ok ? QFileInfo(result.path).fileName() : QString()};
}
