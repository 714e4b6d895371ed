/*
 * Builds VersionEntry snapshots from SafeFs's stat answers: read looks at one name, readAll at
 * many in parts, and both pass each answer to fromStat, which copies its fields and, for a link,
 * also resolves where it points. pathIn joins a directory and a name without doubling the slash.
 */
#include "versionentry.h"
#include "safefs.h"

#include <QFileInfo>

VersionEntry VersionEntry::read(const QDir &dir, const QString &name)
{
    const QString dirPath = dir.absolutePath();
    return fromStat(dirPath, name, SafeFs::statEntry(pathIn(dirPath, name)));
}

QVector<VersionEntry> VersionEntry::readAll(const QDir &dir, const QStringList &names)
{
    const QString dirPath = dir.absolutePath();
    QVector<VersionEntry> entries;
    entries.reserve(names.size());
    // A part at a time, so that the raw answers of a large folder are never
    // held beside its entries.
    const int part = 4096;
    for (int from = 0; from < names.size(); from += part) {
        const QStringList some = names.mid(from, part);
        // Each answer is taken to stand at the same position as its name in some, one per name.
        const QVector<SafeFs::EntryStat> stats = SafeFs::statEntries(dirPath, some);
        for (int i = 0; i < some.size(); ++i)
            entries.append(fromStat(dirPath, some.at(i), stats.at(i)));
    }
    return entries;
}

QString VersionEntry::pathIn(const QString &dirPath, const QString &name)
{
    // A directory path that already ends in a slash, such as "/", gives "/tool" rather than
    // "//tool".
    return dirPath.endsWith(QLatin1Char('/')) ? dirPath + name : dirPath + QLatin1Char('/') + name;
}

VersionEntry VersionEntry::fromStat(const QString &dirPath, const QString &name,
                                    const SafeFs::EntryStat &stat)
{
    VersionEntry entry;
    entry.name = name;
    entry.path = pathIn(dirPath, name);
    entry.isFile = stat.isFile;
    entry.isLink = stat.isLink;
    entry.identity = stat.identity;
    entry.namedIdentity = stat.namedIdentity;
    entry.reachedIdentity = stat.reachedIdentity;
    entry.links = stat.links;
    entry.birthKnown = stat.birthKnown;
    entry.birthMsecs = stat.birthMsecs;
    entry.size = stat.size;
    entry.modifiedMsecs = stat.modifiedMsecs;
    entry.stamp = stat.stamp;
    if (entry.isLink) {
        // The link's stored target is made absolute, so that linkTarget compares as text across
        // entries.
        entry.linkTarget = QFileInfo(QFileInfo(entry.path).symLinkTarget()).absoluteFilePath();
        entry.linkTargetIsExact = SafeFs::linkTargetIsExact(entry.path);
    }
    return entry;
}

bool VersionEntry::sameAs(const VersionEntry &other) const
{
    // Size, times of writing, link count, stamp and reachedIdentity are left out, so a file
    // rewritten in place under the same identity still compares as the same.
    return name == other.name && path == other.path && identity == other.identity
        && namedIdentity == other.namedIdentity && isFile == other.isFile && isLink == other.isLink
        && linkTarget == other.linkTarget && linkTargetIsExact == other.linkTargetIsExact
        && birthKnown == other.birthKnown && birthMsecs == other.birthMsecs;
}
