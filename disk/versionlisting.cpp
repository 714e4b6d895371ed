#include "versionlisting.h"
#include "safefs.h"

#include <algorithm>

VersionListing::VersionListing(const QFileInfo &targetFile)
    : base(targetFile.completeBaseName())
    , suffix(targetFile.suffix())
    , dir(targetFile.dir())
{
}

VersionListing VersionListing::read(const QFileInfo &targetFile)
{
    VersionListing listing(targetFile);
    // The names that begin with the base name in any letter case, sorted by
    // name without regard to case, as a directory listing with the pattern
    // would give them; read directly, since QDir looks at every entry of the
    // directory several times.
    QStringList names;
    {
        QVector<QPair<QString, QString>> sorted;
        QStringList undecodable;
        for (const QString &name : SafeFs::entryNames(listing.dir.absolutePath(), &undecodable)) {
            if (listing.isNamedLike(name))
                sorted.append({name.toLower(), name});
        }
        for (const QString &name : qAsConst(undecodable))
            listing.undecodable += listing.isNamedLike(name);
        std::sort(sorted.begin(), sorted.end());
        names.reserve(sorted.size());
        for (const auto &name : qAsConst(sorted))
            names.append(name.second);
    }
    // A hidden link name (.tool) is no other program's hidden file: the
    // target is listed like any other.
    const QString linkName = listing.linkName();
    if (linkName.startsWith(QLatin1Char('.')))
        names.append(linkName);
    // Subdirectories and links that lead nowhere are no versions.
    listing.entries = VersionEntry::readAll(listing.dir, names);
    listing.entries.erase(std::remove_if(listing.entries.begin(), listing.entries.end(),
                                         [](const VersionEntry &entry) { return !entry.isFile; }),
                          listing.entries.end());
    listing.arrange();
    listing.state = FolderState::read(listing.dir.absolutePath());
    return listing;
}

VersionListing VersionListing::readSome(const QFileInfo &targetFile, const QStringList &names)
{
    VersionListing listing(targetFile);
    listing.partial = true;
    const QString linkName = listing.linkName();
    QStringList wanted {linkName};
    const QString dirPath = listing.dir.absolutePath();
    const QFileInfo named(SafeFs::linkTarget(VersionEntry::pathIn(dirPath, linkName)));
    QStringList candidates = names;
    if (named.isAbsolute()
        && SafeFs::identityOf(named.absolutePath(), true) == SafeFs::identityOf(dirPath, true))
        candidates << named.fileName();
    for (const QString &name : qAsConst(candidates)) {
        if (listing.isNamedLike(name) && !wanted.contains(name))
            wanted << name;
    }
    for (const VersionEntry &entry : VersionEntry::readAll(listing.dir, wanted)) {
        if (entry.isFile)
            listing.entries.append(entry);
    }
    listing.arrange();
    listing.state = FolderState::read(dirPath);
    return listing;
}

bool VersionListing::needsWholeFolder() const
{
    if (!partial || targetIndex < 0)
        return false;
    const VersionEntry &link = entries.at(targetIndex);
    if (!link.isLink)
        return link.links > 1;
    const int current = currentIndex();
    return current >= 0 && entries.at(current).links > 1;
}

QVector<int> VersionListing::arrange()
{
    // The entry of exactly the link's name: a file the program writes beside
    // itself (app.log beside app.exe) never takes its place. It stands first
    // and is sorted with no version: a link is born as what it points to,
    // and re-pointing it must move no version, also among versions born in
    // the same millisecond.
    const int target = indexOf(linkName());
    QVector<int> from; // the versions' places before sorting
    from.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        if (i != target)
            from.append(i);
    }
    const int count = from.size();
    QVector<qint64> times(count);
    QVector<bool> known(count);
    for (int i = 0; i < count; ++i) {
        times[i] = entries.at(from.at(i)).birthMsecs;
        known[i] = entries.at(from.at(i)).birthKnown;
    }
    QVector<int> order;
    order.reserve(entries.size());
    if (target >= 0)
        order.append(target);
    for (int position : newestFirstOrder(times, known))
        order.append(from.at(position));
    QVector<VersionEntry> unsorted;
    unsorted.swap(entries);
    entries.reserve(order.size());
    for (int index : qAsConst(order))
        entries.append(std::move(unsorted[index]));
    targetIndex = target >= 0 ? 0 : -1;
    return order;
}

QString VersionListing::linkName() const
{
    return suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix;
}

QString VersionListing::linkPath() const
{
    return targetIndex >= 0 ? entries.at(targetIndex).path : dir.absoluteFilePath(linkName());
}

bool VersionListing::isCurrent(int index) const
{
    if (targetIndex < 0)
        return false;
    const VersionEntry &target = entries.at(targetIndex);
    // The file itself, however the link spells its way there.
    return index != targetIndex && index >= 0 && index < entries.size() && target.isLink
        && !target.namedIdentity.isEmpty() && entries.at(index).identity == target.namedIdentity;
}

int VersionListing::currentIndex() const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (isCurrent(i))
            return i;
    }
    return -1;
}

int VersionListing::indexOfFile(const QString &path) const
{
    const QByteArray identity = SafeFs::identityOf(path, false);
    for (int i = 0; !identity.isEmpty() && i < entries.size(); ++i) {
        if (entries.at(i).identity == identity)
            return i;
    }
    return -1;
}

int VersionListing::indexOf(const QString &name) const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).name == name)
            return i;
    }
    return -1;
}

bool VersionListing::directoryReadable() const
{
    const QFileInfo info(dir.absolutePath());
    return info.isDir() && info.isReadable();
}

bool VersionListing::isNamedLike(const QString &name) const
{
    // A hidden name is a temporary's or another program's, never a version.
    return !name.startsWith(QLatin1Char('.')) && name.startsWith(base, Qt::CaseInsensitive)
        && (suffix.isEmpty() || name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive));
}

int VersionListing::newestVersion() const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (isVersion(i))
            return i;
    }
    return -1;
}

bool VersionListing::isVersion(int index) const
{
    if (index < 0 || index >= entries.size() || index == targetIndex)
        return false;
    const VersionEntry &entry = entries.at(index);
    return entry.isFile && !entry.isLink;
}

namespace {

// A tournament tree over the positions of the entries: each node holds the
// position of the latest-born known entry below it, the leftmost among
// equals, or -1. times and known are the caller's, read as they change.
class LatestKnownTree
{
public:
    LatestKnownTree(const QVector<qint64> &times, const QVector<bool> &known)
        : times(times)
        , known(known)
    {
        count = times.size();
        while (leaves < count)
            leaves *= 2;
        tree.fill(-1, 2 * leaves);
        for (int i = 0; i < count; ++i)
            tree[leaves + i] = known[i] ? i : -1;
        for (int node = leaves - 1; node >= 1; --node)
            tree[node] = better(tree[2 * node], tree[2 * node + 1]);
    }

    // The position's time or whether it is known changed.
    void update(int position)
    {
        int node = leaves + position;
        tree[node] = known[position] ? position : -1;
        for (node /= 2; node >= 1; node /= 2)
            tree[node] = better(tree[2 * node], tree[2 * node + 1]);
    }

    // The best known position in [from, count), or -1.
    int bestFrom(int from) const
    {
        int best = -1;
        int left = from + leaves;
        int right = count - 1 + leaves;
        QVector<int> rightNodes;
        while (left <= right) {
            if (left % 2 == 1)
                best = better(best, tree[left++]);
            if (right % 2 == 0)
                rightNodes.append(tree[right--]);
            left /= 2;
            right /= 2;
        }
        for (int k = rightNodes.size() - 1; k >= 0; --k)
            best = better(best, rightNodes.at(k));
        return best;
    }

private:
    int better(int a, int b) const
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        return times[b] > times[a] ? b : a; // a is left of b
    }

    const QVector<qint64> &times;
    const QVector<bool> &known;
    int count = 0;
    int leaves = 1;
    QVector<int> tree;
};

} // namespace

// A selection sort, newest first: each pass takes the entry born latest from
// the rest and swaps it into place. An entry with an unknown birth time
// compares as equal to every other, as QDateTime::msecsTo does with an
// invalid time, so a pass that starts on one leaves it in place. The passes
// are carried out with a tournament tree over the positions, which finds each
// pass's choice (the first of the latest-born among the entries with known
// times) in O(log n), so that thousands of entries sort in milliseconds with
// exactly the order, ties included, of the plain scan.
QVector<int> VersionListing::newestFirstOrder(QVector<qint64> times, QVector<bool> known)
{
    const int count = times.size();
    QVector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    if (count < 2)
        return order;
    LatestKnownTree tree(times, known);
    for (int i = 0; i < count - 1; ++i) {
        if (!known[i])
            continue; // nothing compares as later than an unknown time
        const int best = tree.bestFrom(i);
        if (best == i || times[best] <= times[i])
            continue;
        std::swap(order[i], order[best]);
        std::swap(times[i], times[best]);
        std::swap(known[i], known[best]);
        tree.update(i);
        tree.update(best);
    }
    return order;
}

bool VersionListing::follows() const
{
    return state.follows(linkName());
}

bool VersionListing::isKept(int index) const
{
    return isVersion(index) && state.isKept(linkName(), entries.at(index).name);
}

VersionListing::Verified VersionListing::verified(int index) const
{
    if (!isVersion(index))
        return Unrecorded;
    const FolderState::Record record = state.record(linkName(), entries.at(index).name);
    if (record.sha256.isEmpty() || !record.isOf(entries.at(index).stamp))
        return Unrecorded;
    return record.stamp == entries.at(index).stamp ? Same : Changed;
}
