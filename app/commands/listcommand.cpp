/*
 * Lists either every configured target or, given one, that target's versions. Each list comes in
 * three forms: plain lines, null-ended names (line.null), or JSON. Targets with a configuration
 * problem are still listed as refused, keeping their number, rather than dropped.
 */
#include "listcommand.h"
#include "commandline.h"
#include "configuredtarget.h"
#include "errortext.h"
#include "output.h"
#include "safefs.h"
#include "textescape.h"
#include "versionentry.h"
#include "versionlisting.h"

#include <QJsonArray>
#include <QJsonDocument>

// VersionListing::Verified for scripts.
static const char *const VerifiedNames[] = {"unrecorded", "same", "changed"};

int ListCommand::run()
{
    // No operand lists the targets; one operand lists that target's versions.
    return line.operands.isEmpty() ? listTargets() : listVersions();
}

int ListCommand::listTargets()
{
    QJsonArray all;
    QStringList names;
    // Targets are numbered from 1 in configured order, so the entry at i == 2 shows as 3.
    for (int i = 0; i < targets.size(); ++i) {
        const ConfiguredTarget &target = targets.at(i);
        if (target.problem.failed()) {
            // A refused target still takes its number, so later targets keep the same numbers
            // whether or not earlier ones fail.
            listRefused(i + 1, &all);
        } else if (line.null) {
            // Only file names are collected, each once, so two targets with the same file name in
            // different folders print a single name.
            if (!names.contains(target.file.fileName()))
                names << target.file.fileName();
        } else {
            const VersionListing listing = VersionListing::read(target.file);
            if (line.json)
                all.append(targetJson(i + 1, listing));
            else
                Output::printFields({QString::number(i + 1), target.label(), stateOf(listing),
                                     listing.follows() ? tr("follows the newest") : tr("held")});
        }
    }
    // Text lines were already printed inside the loop; only null and JSON output are written at
    // the end.
    if (line.null)
        Output::printNullEnded(names);
    else if (line.json)
        out.printJson(QJsonObject {{QStringLiteral("targets"), all}});
    return Output::Done;
}

void ListCommand::listRefused(int number, QJsonArray *all)
{
    // number is 1-based, so the target sits at number - 1.
    const ConfiguredTarget &target = targets.at(number - 1);
    if (line.json)
        all->append(QJsonObject {{QStringLiteral("number"), number},
                                 {QStringLiteral("dir"), target.directory},
                                 {QStringLiteral("name"), target.fileName},
                                 {QStringLiteral("state"), QStringLiteral("refused")},
                                 {QStringLiteral("error"), ErrorText::of(target.problem)}});
    else if (!line.null)
        Output::printFields({QString::number(number), target.label(),
                             tr("(left out: %1)").arg(ErrorText::of(target.problem))});
}

QJsonObject ListCommand::targetJson(int number, const VersionListing &listing) const
{
    const QString linkPath = listing.linkPath();
    const bool isLink = SafeFs::isSymLink(linkPath);
    // The symlink test comes first, so a link reports link whatever it leads to; only a path that
    // is no link is then tested for existence.
    const QString state = isLink   ? QStringLiteral("link")
        : SafeFs::exists(linkPath) ? QStringLiteral("plain")
                                   : QStringLiteral("missing");
    // Stays empty where the path is no link, and is passed through nameOrNull below.
    const QString linked = isLink ? QFileInfo(SafeFs::linkTarget(linkPath)).fileName() : QString();
    return QJsonObject {{QStringLiteral("number"), number},
                        {QStringLiteral("dir"), listing.dir.absolutePath()},
                        {QStringLiteral("name"), listing.linkName()},
                        {QStringLiteral("state"), state},
                        {QStringLiteral("follows"), listing.follows()},
                        {QStringLiteral("link"), Output::nameOrNull(linked)}};
}

QString ListCommand::stateOf(const VersionListing &listing) const
{
    // A negative targetIndex means the listing has no entry at the link's name; a symlink still
    // there is then described as leading to a missing file.
    if (listing.targetIndex < 0) {
        const QString linkPath = listing.linkPath();
        return SafeFs::isSymLink(linkPath)
            ? tr("(link to %1, which is missing)").arg(SafeFs::linkTarget(linkPath))
            : tr("(missing)");
    }
    const VersionEntry &target = listing.entries.at(listing.targetIndex);
    if (!target.isLink)
        return tr("(plain file)");
    // With a current version its listed name is shown; otherwise the link's raw target text is
    // shown.
    const int current = listing.currentIndex();
    return current >= 0 ? listing.entries.at(current).name : target.linkTarget;
}

int ListCommand::listVersions()
{
    VersionListing listing;
    // A nonzero status from readTarget means the operand gave no readable target, and that status
    // ends the command.
    if (const int status = readTarget(&listing))
        return status;
    // Only what is printed is made, and the versions' JSON is written as
    // text, so that a folder of many versions lists as fast as it is read.
    QString lines;
    QStringList names;
    QByteArray versions;
    const QString keptMark = QLatin1Char('\t') + tr("kept");
    for (int i = 0; i < listing.entries.size(); ++i) {
        // Only entries that isVersion accepts are listed; the other entries of the listing print
        // nothing.
        if (!listing.isVersion(i))
            continue;
        const VersionEntry &entry = listing.entries.at(i);
        if (line.null) {
            names << entry.name;
        } else if (!line.json) {
            // A "* " prefix marks the current version and two spaces mark the others, so names
            // line up. A kept version gets a tab and the translated word after its escaped name,
            // as in "* app-2.1\tkept".
            lines += (listing.isCurrent(i) ? QLatin1String("* ") : QLatin1String("  "))
                + escapedField(entry.name) + (listing.isKept(i) ? keptMark : QString())
                + QLatin1Char('\n');
        } else {
            // The keys in the order QJsonDocument writes them.
            versions += versions.isEmpty() ? "{\"birth\":" : ",{\"birth\":";
            // An unknown birth time is written as JSON null rather than as an empty string.
            versions += entry.birthKnown ? '"' + Output::isoTime(entry.birthMsecs) + '"'
                                         : QByteArray("null");
            versions += listing.isCurrent(i) ? ",\"current\":true" : ",\"current\":false";
            versions += listing.isKept(i) ? ",\"kept\":true" : ",\"kept\":false";
            versions += ",\"name\":" + Output::jsonString(entry.name)
                + ",\"size\":" + QByteArray::number(entry.size) + ",\"verified\":\""
                + VerifiedNames[listing.verified(i)] + "\"}";
        }
    }
    // The small target object goes through QJsonDocument; only the versions array is built by
    // hand.
    const QJsonObject target {{QStringLiteral("dir"), listing.dir.absolutePath()},
                              {QStringLiteral("name"), listing.linkName()},
                              {QStringLiteral("follows"), listing.follows()}};
    if (line.null)
        Output::printNullEnded(names);
    else if (!line.json)
        Output::print(lines);
    else
        out.printJsonText("{\"target\":" + QJsonDocument(target).toJson(QJsonDocument::Compact)
                          + ",\"versions\":[" + versions + "]}\n");
    return Output::Done;
}
