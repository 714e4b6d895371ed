/*
 * Moves versions of a target to the trash once the user confirms. cleanUp lets a dialog choose the
 * versions and what it keeps, then calls moveToTrash. That method reads the listing before asking,
 * confirms, and hands the move to FolderWait for the target's folder. The result goes to report.
 */
#include "trashflow.h"
#include "cleanupdialog.h"
#include "errortext.h"
#include "folderwait.h"
#include "versionactions.h"
#include "versionlisting.h"

#include <QMessageBox>

TrashFlow::TrashFlow(QWidget *window, const Report &report)
    : window(window)
    , report(report)
{
}

void TrashFlow::cleanUp(const QFileInfo &target, const QString &targetName) const
{
    CleanUpDialog dialog(VersionListing::read(target), VersionActions::previousVersion(target),
                         window);
    if (dialog.exec() == QDialog::Accepted)
        moveToTrash(target, targetName, dialog.chosen(), dialog.kept());
}

void TrashFlow::moveToTrash(const QFileInfo &target, const QString &targetName,
                            const QStringList &names,
                            const QVector<QPair<QString, Error>> &kept) const
{
    // An empty choice asks nothing and moves nothing.
    if (names.isEmpty())
        return;
    // What the user is asked about; a version that changes while the
    // question waits (with no lock held) is not moved.
    const VersionListing seen = VersionListing::read(target);
    if (!confirmed(targetName, names, kept))
        return;
    // The callback holds its own copy of report and does not refer to this TrashFlow.
    const Report told = report;
    FolderWait::instance()->run(
        target.absolutePath(),
        [target, names, seen] { return VersionActions(target).moveToTrash(names, &seen); },
        [told](const ActionResult &result) { told(result); });
}

bool TrashFlow::confirmed(const QString &targetName, const QStringList &names,
                          const QVector<QPair<QString, Error>> &kept) const
{
    QMessageBox confirm(QMessageBox::Question, tr("Move to Trash"),
                        tr("Move these versions of %1 to the trash?").arg(targetName),
                        QMessageBox::Yes | QMessageBox::Cancel, window);
    confirm.setObjectName(QStringLiteral("ConfirmTrash"));
    // The chosen names come first, then one "Kept" line for each version the clean-up kept, with
    // its error text.
    QStringList lines = names;
    for (const auto &version : kept)
        lines << tr("Kept: %1, as %2").arg(version.first, ErrorText::of(version.second));
    confirm.setInformativeText(lines.join(QLatin1Char('\n')));
    // Cancel is the default, so pressing Enter moves nothing.
    confirm.setDefaultButton(QMessageBox::Cancel);
    return confirm.exec() == QMessageBox::Yes;
}
