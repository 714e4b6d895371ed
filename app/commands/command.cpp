/*
 * Resolves the operands of a command to targets and reads their folders, saying through the shared
 * Output why where it cannot. targetIndex is the base of the rest: readTarget reads the folder of
 * the first operand's target, actionTarget turns that listing into the link's full path, and
 * namedTargets gathers the links of many operands, or of every usable target. Each sets the
 * output's error kind before it complains.
 */
#include "command.h"
#include "commandline.h"
#include "configuredtarget.h"
#include "errortext.h"
#include "output.h"
#include "versionlisting.h"

#include <QDir>

Command::Command(const CommandLine &line, Output &out, QVector<ConfiguredTarget> &targets)
    : line(line)
    , out(out)
    , targets(targets)
{
}

int Command::targetIndex(const QString &operand)
{
    // Stays -1 where find matches no configured target.
    int index = -1;
    const Error unknown = ConfiguredTarget::find(targets, operand, &index);
    // A link's absolute path names its target, configured or not, so that a
    // host needs no configuration to be driven.
    if (index < 0 && QDir::isAbsolutePath(operand)) {
        const ConfiguredTarget named = ConfiguredTarget::atPath(operand);
        // Where the path's file is already among the targets, for instance under a name find did
        // not match, that entry's index is taken rather than adding a second one.
        for (index = 0; index < targets.size(); ++index) {
            if (targets.at(index).file.absoluteFilePath() == named.file.absoluteFilePath())
                break;
        }
        // Only a path no target holds is appended; targets is a shared reference, so the new entry
        // stays for later calls.
        if (index == targets.size())
            targets.append(named);
    }
    // Set before either refusal below, so both carry NoSuchTarget; only a usable target clears it
    // back to NoError.
    out.setKind(Error::NoSuchTarget);
    if (index < 0) {
        out.complain(ErrorText::of(unknown));
        return -1;
    }
    // Nothing is done to a target that names no file of its own.
    if (targets.at(index).problem.failed()) {
        out.complain(
            tr("%1 is no target: %2").arg(operand, ErrorText::of(targets.at(index).problem)));
        return -1;
    }
    out.setKind(Error::NoError);
    return index;
}

int Command::readTarget(VersionListing *listing)
{
    const int target = targetIndex(line.operands.value(0));
    if (target < 0)
        return Output::BadUsage;
    *listing = VersionListing::read(targets.at(target).file);
    if (!readable(*listing))
        return Output::Refused;
    // These two complaints are warnings only: the listing is still handed back with Done.
    if (listing->undecodable > 0)
        out.complain(tr("%1 entries of %2 left out: their names are not valid UTF-8, so they can "
                        "be neither shown nor changed exactly")
                         .arg(QString::number(listing->undecodable), listing->linkName()));
    if (listing->state.problem().failed())
        out.complain(tr("%1; read as no following and no kept versions")
                         .arg(ErrorText::of(listing->state.problem())));
    return Output::Done;
}

int Command::actionTarget(QFileInfo *link)
{
    VersionListing listing;
    // Done is zero, as this test relies on; any other status is passed on unchanged.
    if (const int status = readTarget(&listing))
        return status;
    *link = QFileInfo(listing.dir.absoluteFilePath(listing.linkName()));
    return Output::Done;
}

bool Command::namedTargets(const QStringList &operands, QVector<QFileInfo> *links)
{
    // With no operands, targets whose problem failed are skipped without a word; with operands,
    // the first that names no target returns false, leaving links partly filled.
    if (operands.isEmpty()) {
        for (const ConfiguredTarget &target : qAsConst(targets)) {
            if (!target.problem.failed())
                links->append(target.file);
        }
        return true;
    }
    for (const QString &operand : operands) {
        const int index = targetIndex(operand);
        if (index < 0)
            return false;
        links->append(targets.at(index).file);
    }
    return true;
}

bool Command::readable(const VersionListing &listing)
{
    if (listing.directoryReadable())
        return true;
    // Set before the complaint, as targetIndex does.
    out.setKind(Error::UnreadableFolder);
    out.complain(
        tr("The directory %1 does not exist or cannot be read.").arg(listing.dir.absolutePath()));
    return false;
}
