/*
 * Looks over one target's folder, link, history, folder state, leftover temporaries and trash, and
 * changes nothing. Each examine helper appends to the same list of findings. Each finding pairs an
 * Error with a shell command that would mend it. Doctor::examine calls the helpers in a fixed
 * order, so findings come out grouped that way. It stops after the folder check when the folder
 * cannot be read. The target's name is quoted once and handed to every helper already quoted.
 */
#include "doctor.h"
#include "folderstate.h"
#include "history.h"
#include "safefs.h"
#include "versionlisting.h"

#include <QDateTime>
#include <QDir>

using Findings = QVector<Doctor::Finding>;

// Every command that runs the program itself starts with this word and its space; the options
// follow.
static const QLatin1String Quillfen("quillfen ");

// A doctor case wrapped as a ProblemsFound error, with the names in the order the case's sentence
// uses them.
static Error finding(Error::Case what, const QStringList &names)
{
    return Error(Error::ProblemsFound, what, names);
}

// Wraps text in single quotes and turns each quote inside into '\'' (close, escaped quote,
// reopen). For example, it's becomes 'it'\''s', which a POSIX shell reads back as one word.
QString Doctor::quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// A folder that cannot be read is all there is to tell: nothing in it can
// be looked at.
static bool examineFolder(const QString &folder, Findings *found)
{
    const QFileInfo dir(folder);
    // Needs search permission as well as read permission: without x, no entry in the folder can be
    // looked up. The mend makes the folder if it is missing and grants both.
    if (!dir.isDir() || !dir.isReadable() || !dir.isExecutable()) {
        found->append({finding(Error::DoctorFolderUnreadable, {folder}),
                       QStringLiteral("mkdir -p %1 && chmod u+rx %1").arg(Doctor::quoted(folder))});
        return false;
    }
    // A folder that is read-only is still examined; it is reported, but the checks go on.
    if (!dir.isWritable())
        found->append({finding(Error::DoctorFolderUnwritable, {folder}),
                       QStringLiteral("chmod u+w %1").arg(Doctor::quoted(folder))});
    return true;
}

// The command that gives the target a link to a version: its newest, or
// one still to be added.
static QString pickCommand(const VersionListing &listing, const QString &target)
{
    // The target arrives already quoted by examine, so only the version's name is quoted here.
    // With no newest version, the command adds one instead of setting one.
    const int newest = listing.newestVersion();
    if (newest < 0)
        return Quillfen + QStringLiteral("--add %1 BUILD").arg(target);
    return Quillfen
        + QStringLiteral("--set %1 %2")
              .arg(target, Doctor::quoted(listing.entries.at(newest).name));
}

static void examineLink(const VersionListing &listing, const QString &target, Findings *found)
{
    const QString pick = pickCommand(listing, target);
    const QString linkPath = listing.linkPath();
    const SafeFs::EntryStat link = SafeFs::statEntry(linkPath);
    const QString linkName = listing.linkName();
    // Only the first case that holds is reported, in this order: missing, plain file, something
    // else, dangling, a link to a link, then a file that is no listed version.
    if (!link.exists) {
        found->append({finding(Error::DoctorLinkMissing, {linkName}), pick});
    } else if (!link.isLink && link.isFile) {
        found->append({finding(Error::DoctorLinkIsFile, {linkName}),
                       Quillfen + QStringLiteral("--to-link %1").arg(target)});
    } else if (!link.isLink) {
        found->append({finding(Error::DoctorLinkIsOther, {linkName}),
                       QStringLiteral("mv %1 %1.old && %2").arg(Doctor::quoted(linkPath), pick)});
    } else if (link.reachedIdentity.isEmpty() || !link.isFile) {
        found->append(
            {finding(Error::DoctorLinkDangling, {linkName, SafeFs::linkTarget(linkPath)}), pick});
    } else if (SafeFs::isSymLink(SafeFs::linkTarget(linkPath))) {
        found->append(
            {finding(Error::DoctorLinkToLink, {linkName, SafeFs::linkTarget(linkPath)}), pick});
    } else if (listing.currentIndex() < 0) {
        found->append(
            {finding(Error::DoctorLinkToNoVersion, {linkName, SafeFs::linkTarget(linkPath)}),
             pick});
    }
}

static void examineHistory(Findings *found)
{
    const History::Reading reading = History::read();
    const QString history = History::filePath();
    const QString setAside = QStringLiteral("mv %1 %1.old").arg(Doctor::quoted(history));
    // A failed read is reported rather than a count of skipped lines. The mend for both is to move
    // the history aside.
    if (reading.error.failed())
        found->append(
            {finding(Error::DoctorHistoryUnreadable, {history}).because(reading.error), setAside});
    else if (reading.skipped > 0)
        found->append(
            {finding(Error::DoctorHistoryCut, {QString::number(reading.skipped), history}),
             setAside});
}

// The folder's state as read, and the versions it records that may have
// changed since.
static void examineState(const VersionListing &listing, const QString &target, Findings *found)
{
    // The state's own error goes into the finding as it is, not wrapped as ProblemsFound.
    if (listing.state.problem().failed())
        found->append({listing.state.problem(),
                       QStringLiteral("mv %1 %1.old").arg(Doctor::quoted(listing.state.path()))});
    for (int i = 0; i < listing.entries.size(); ++i) {
        // Only versions the listing reports as Changed are reported, each with its own --verify
        // command.
        if (listing.verified(i) != VersionListing::Changed)
            continue;
        const QString name = listing.entries.at(i).name;
        found->append(
            {finding(Error::DoctorVersionChanged, {name}),
             Quillfen + QStringLiteral("--verify %1 %2").arg(target, Doctor::quoted(name))});
    }
}

static void examineTemporaries(const QString &folder, const QString &target, Findings *found)
{
    // Temporaries whose own modification time falls within the last minute (60 * 1000 ms) are
    // passed over.
    const qint64 minuteAgo = QDateTime::currentMSecsSinceEpoch() - 60 * 1000;
    const QDir dir(folder);
    // The glob only narrows the listing, and Hidden is needed because the names start with a dot.
    // isTemporaryName decides which entries count.
    for (const QString &entry :
         dir.entryList({QStringLiteral(".*.quillfen-*")},
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const SafeFs::EntryStat stat = SafeFs::statEntry(dir.absoluteFilePath(entry));
        if (SafeFs::isTemporaryName(entry) && stat.ownModifiedMsecs < minuteAgo)
            found->append({finding(Error::DoctorTemporaryLeft, {entry}),
                           Quillfen + QStringLiteral("--record %1").arg(target)});
    }
}

static void examineTrash(const QString &folder, const QString &linkName, Findings *found)
{
    QStringList orphans;
    QString trash;
    FsError why;
    // trashUsable fills the orphans and the trash's path whether or not it succeeds. The finding
    // names the trash and the folder that holds it, and the mend makes the trash along with its
    // parents.
    if (!SafeFs::trashUsable(folder, &orphans, &trash, why))
        found->append({Error(Error::ProblemsFound, Error::DoctorNoTrash,
                             {linkName, trash, QFileInfo(trash).path()}, why),
                       QStringLiteral("mkdir -p %1").arg(Doctor::quoted(trash))});
    // Orphaned claims are reported whether or not the trash is usable, each mended by removing it.
    for (const QString &orphan : qAsConst(orphans))
        found->append({finding(Error::DoctorOrphanClaim, {orphan}),
                       QStringLiteral("rm %1").arg(Doctor::quoted(orphan))});
}

QVector<Doctor::Finding> Doctor::examine(const QFileInfo &targetFile, const QString &name)
{
    Findings found;
    const QString folder = targetFile.absolutePath();
    if (!examineFolder(folder, &found))
        return found;
    // Quoted once here, so the helpers put it into commands as it stands.
    const QString target = quoted(name);
    const VersionListing listing = VersionListing::read(targetFile);
    // The order of these calls is the order in which findings reach the caller.
    examineLink(listing, target, &found);
    examineHistory(&found);
    examineState(listing, target, &found);
    examineTemporaries(folder, target, &found);
    examineTrash(folder, listing.linkName(), &found);
    return found;
}
