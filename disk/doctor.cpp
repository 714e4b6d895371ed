#include "doctor.h"
#include "folderstate.h"
#include "history.h"
#include "safefs.h"
#include "versionlisting.h"

#include <QDateTime>
#include <QDir>

QString Doctor::quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QVector<Doctor::Finding> Doctor::examine(const QFileInfo &targetFile, const QString &name)
{
    QVector<Finding> found;
    const QString folder = targetFile.absolutePath();
    const QString quillfen = QStringLiteral("quillfen ");
    const QString target = quoted(name);
    const QFileInfo dir(folder);
    if (!dir.isDir() || !dir.isReadable() || !dir.isExecutable()) {
        found.append({tr("the folder %1 is missing or cannot be read").arg(folder),
                      QStringLiteral("mkdir -p %1 && chmod u+rx %1").arg(quoted(folder))});
        return found;
    }
    if (!dir.isWritable())
        found.append({tr("the folder %1 cannot be written: no link can move and no version be "
                         "added there")
                          .arg(folder),
                      QStringLiteral("chmod u+w %1").arg(quoted(folder))});
    const VersionListing listing = VersionListing::read(targetFile);
    const int newest = listing.newestVersion();
    const QString pick = newest >= 0 ? quillfen
            + QStringLiteral("--set %1 %2").arg(target, quoted(listing.entries.at(newest).name))
                                     : quillfen + QStringLiteral("--add %1 BUILD").arg(target);
    const QString linkPath = listing.linkPath();
    const SafeFs::EntryStat link = SafeFs::statEntry(linkPath);
    const QString linkName = listing.linkName();
    if (!link.exists) {
        found.append({tr("the link %1 is missing").arg(linkName), pick});
    } else if (!link.isLink && link.isFile) {
        found.append({tr("%1 is still a plain file, not a link").arg(linkName),
                      quillfen + QStringLiteral("--to-link %1").arg(target)});
    } else if (!link.isLink) {
        found.append({tr("%1 is neither a link nor a file").arg(linkName),
                      QStringLiteral("mv %1 %1.old && %2").arg(quoted(linkPath), pick)});
    } else if (link.reachedIdentity.isEmpty() || !link.isFile) {
        found.append(
            {tr("%1 leads to %2, which is missing").arg(linkName, SafeFs::linkTarget(linkPath)),
             pick});
    } else if (SafeFs::isSymLink(SafeFs::linkTarget(linkPath))) {
        found.append(
            {tr("%1 leads to another link, %2").arg(linkName, SafeFs::linkTarget(linkPath)), pick});
    } else if (listing.currentIndex() < 0) {
        found.append({tr("%1 leads to %2, which is no version in its folder")
                          .arg(linkName, SafeFs::linkTarget(linkPath)),
                      pick});
    }
    bool readable = true;
    QString error;
    int skipped = 0;
    History::read(&readable, &error, &skipped);
    const QString history = History::filePath();
    if (!readable)
        found.append({tr("the history %1 cannot be read: %2").arg(history, error),
                      QStringLiteral("mv %1 %1.old").arg(quoted(history))});
    else if (skipped > 0)
        found.append({tr("%1 lines of the history %2 are cut short or not Quillfen's")
                          .arg(QString::number(skipped), history),
                      QStringLiteral("mv %1 %1.old").arg(quoted(history))});
    if (!listing.state.problem().isEmpty())
        found.append({listing.state.problem(),
                      QStringLiteral("mv %1 %1.old").arg(quoted(listing.state.path()))});
    for (int i = 0; i < listing.entries.size(); ++i) {
        if (listing.verified(i) == VersionListing::Changed)
            found.append(
                {tr("%1 may have changed since it was recorded").arg(listing.entries.at(i).name),
                 quillfen
                     + QStringLiteral("--verify %1 %2")
                           .arg(target, quoted(listing.entries.at(i).name))});
    }
    const qint64 minuteAgo = QDateTime::currentMSecsSinceEpoch() - 60 * 1000;
    for (const QString &entry : QDir(folder).entryList({QStringLiteral(".*.quillfen-*")},
                                                       QDir::AllEntries | QDir::Hidden
                                                           | QDir::System | QDir::NoDotAndDotDot)) {
        const SafeFs::EntryStat stat = SafeFs::statEntry(QDir(folder).absoluteFilePath(entry));
        if (SafeFs::isTemporaryName(entry) && stat.ownModifiedMsecs < minuteAgo)
            found.append({tr("%1 is a temporary that an interrupted Quillfen left").arg(entry),
                          quillfen + QStringLiteral("--record %1").arg(target)});
    }
    QStringList orphans;
    QString trash;
    const QString trashProblem = SafeFs::trashProblem(folder, &orphans, &trash);
    if (!trashProblem.isEmpty())
        found.append(
            {tr("no version of %1 can be moved to the trash: %2").arg(linkName, trashProblem),
             QStringLiteral("mkdir -p %1").arg(quoted(trash))});
    for (const QString &orphan : qAsConst(orphans))
        found.append({tr("%1 claims a move to the trash that never finished").arg(orphan),
                      QStringLiteral("rm %1").arg(quoted(orphan))});
    return found;
}
