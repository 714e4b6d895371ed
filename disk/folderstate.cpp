/*
 * Reads the folder's hidden JSON state, checks it and holds it as a document in which each link
 * name has a part under "targets". A read checks, in order: repeated keys, JSON syntax, the format
 * key, then the shape of every part. Any problem leaves the document empty, and write then refuses
 * to replace the file. The accessors edit one part at a time through targetPart and setTargetPart,
 * and kept names are cached per link name until that part changes. write drops records of versions
 * that are gone or replaced, stamps the format and replaces the file in one step.
 */
#include "folderstate.h"
#include "jsonkeys.h"
#include "safefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

const char FolderState::FileName[] = ".quillfen-state";

static const char FormatKey[] = "quillfen-state";
static const int Format = 1;

FolderState FolderState::read(const QString &dirPath)
{
    FolderState state;
    // Set before anything is read, so every problem names the file, and so does a later write,
    // even when the file is missing.
    state.filePath = QDir(dirPath).absoluteFilePath(QLatin1String(FileName));
    QByteArray text;
    FsError error;
    const SafeFs::FileRead found
        = SafeFs::readFileIn(dirPath, QLatin1String(FileName), LargestFile, &text, error);
    // A missing file gives an empty state with no problem, just like a folder where nothing was
    // ever chosen.
    if (found == SafeFs::FileRead::Missing)
        return state;
    // Only a file read whole is parsed. Every other outcome becomes a StateUnreadable error from
    // unread, and the document stays empty.
    state.readProblem = found == SafeFs::FileRead::Read ? state.parse(text, &state.document)
                                                        : state.unread(found, error);
    return state;
}

Error FolderState::unread(SafeFs::FileRead found, const FsError &error) const
{
    const QStringList path {filePath};
    if (found == SafeFs::FileRead::NotRegular)
        return Error(Error::StateUnreadable, Error::StateNotRegular, path);
    if (found == SafeFs::FileRead::TooLarge)
        return Error(Error::StateUnreadable, Error::StateTooLarge,
                     {filePath, QString::number(LargestFile / (1024 * 1024))});
    return Error(Error::StateUnreadable, Error::StateNotRead, path, error);
}

Error FolderState::parse(const QByteArray &text, QJsonObject *document) const
{
    const auto problem = [&](Error::Case what, const QStringList &names = {}) {
        // Every problem names the file first, then whatever the case adds.
        return Error(Error::StateUnreadable, what, QStringList {filePath} + names);
    };
    // A mark read as none would let a clean-up take what the user keeps;
    // looked for before the parse, which loses memory over a key given twice.
    const QString repeated = JsonKeys::firstRepeated(text);
    if (!repeated.isEmpty())
        return problem(Error::StateKeyTwice, {repeated});
    QJsonParseError parsed;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return problem(Error::StateNotJson, {parsed.errorString(), QString::number(parsed.offset)});
    const QJsonValue format = json.object().value(QLatin1String(FormatKey));
    // json.object() of anything but an object is empty, so a top-level array fails here too, as
    // does a format that is no number.
    if (!json.isObject() || !format.isDouble())
        return problem(Error::StateNotOurs);
    // Example: a format of 2 is refused with "2" named, and the state is left unread.
    if (format.toInt() != Format)
        return problem(Error::StateUnknownFormat, {QString::number(format.toDouble())});
    const QString misread = misshapen(json.object());
    if (!misread.isEmpty())
        return problem(Error::StateMisshapen, {misread});
    *document = json.object();
    return Error();
}

// The first value of a kind Quillfen never writes, by its key, or empty.
QString FolderState::misshapen(const QJsonObject &document)
{
    const QJsonValue targets = document.value(QLatin1String("targets"));
    // An absent targets is sound; a present one must be an object.
    if (!targets.isUndefined() && !targets.isObject())
        return QStringLiteral("targets");
    const QJsonObject parts = targets.toObject();
    for (auto part = parts.constBegin(); part != parts.constEnd(); ++part) {
        const QJsonObject target = part.value().toObject();
        const QJsonValue follows = target.value(QLatin1String("follows"));
        const QJsonValue kept = target.value(QLatin1String("kept"));
        const QJsonValue records = target.value(QLatin1String("records"));
        // A part must be an object. Its follows must be a bool, its kept an array of strings, and
        // its records an object whose entries each hold a string sha256 and stamp. Any of the
        // three may be absent.
        bool sound = part.value().isObject() && (follows.isUndefined() || follows.isBool())
            && (kept.isUndefined() || kept.isArray())
            && (records.isUndefined() || records.isObject());
        for (const QJsonValue &name : kept.toArray())
            sound = sound && name.isString();
        for (const QJsonValue &record : records.toObject())
            sound = sound && record.toObject().value(QLatin1String("sha256")).isString()
                && record.toObject().value(QLatin1String("stamp")).isString();
        if (!sound)
            return part.key();
    }
    return QString();
}

QJsonObject FolderState::targetPart(const QString &linkName) const
{
    // Any missing level reads as an empty object.
    return document.value(QLatin1String("targets")).toObject().value(linkName).toObject();
}

void FolderState::setTargetPart(const QString &linkName, const QJsonObject &part)
{
    QJsonObject targets = document.value(QLatin1String("targets")).toObject();
    // An emptied part is removed whole, so a target with no marks leaves nothing in the file.
    if (part.isEmpty())
        targets.remove(linkName);
    else
        targets.insert(linkName, part);
    document.insert(QLatin1String("targets"), targets);
    // This link name's cached kept names are dropped, since the part they came from may have
    // changed.
    keptNames.remove(linkName);
}

bool FolderState::follows(const QString &linkName) const
{
    // An absent follows reads as false.
    return targetPart(linkName).value(QLatin1String("follows")).toBool();
}

void FolderState::setFollows(const QString &linkName, bool follows)
{
    QJsonObject part = targetPart(linkName);
    // Clearing removes the key rather than storing false, so a part with nothing else left empties
    // and is dropped.
    if (follows)
        part.insert(QLatin1String("follows"), true);
    else
        part.remove(QLatin1String("follows"));
    setTargetPart(linkName, part);
}

const QSet<QString> &FolderState::keptSet(const QString &linkName) const
{
    // Returns a reference into the mutable cache, filled the first time a link name is asked for.
    // Entries that are not strings are skipped.
    const auto cached = keptNames.constFind(linkName);
    if (cached != keptNames.constEnd())
        return *cached;
    QSet<QString> names;
    for (const QJsonValue &name : targetPart(linkName).value(QLatin1String("kept")).toArray()) {
        if (name.isString())
            names.insert(name.toString());
    }
    return *keptNames.insert(linkName, names);
}

QStringList FolderState::kept(const QString &linkName) const
{
    QStringList names = keptSet(linkName).values();
    // Sorted, because the set has no order.
    names.sort();
    return names;
}

bool FolderState::isKept(const QString &linkName, const QString &version) const
{
    return keptSet(linkName).contains(version);
}

void FolderState::setKept(const QString &linkName, const QString &version, bool keep)
{
    // Copied, not kept as a reference, because setTargetPart below drops this link name's cache
    // entry.
    QSet<QString> names = keptSet(linkName);
    if (keep)
        names.insert(version);
    else
        names.remove(version);
    QStringList sorted = names.values();
    sorted.sort();
    QJsonObject part = targetPart(linkName);
    // An emptied set removes the key. The list is stored sorted, so the same set always writes the
    // same text.
    if (sorted.isEmpty())
        part.remove(QLatin1String("kept"));
    else
        part.insert(QLatin1String("kept"), QJsonArray::fromStringList(sorted));
    setTargetPart(linkName, part);
    // Put back after setTargetPart dropped it, so the cache matches what was just stored.
    keptNames.insert(linkName, names);
}

Error FolderState::write() const
{
    // A state read with a problem is never overwritten; the reading's error becomes the cause.
    if (readProblem.failed())
        return Error(Error::StateUnreadable, Error::StateLeftAsItIs).because(readProblem);
    QJsonObject whole = withoutStaleRecords();
    // The format key is set on every write, whatever the document held.
    whole.insert(QLatin1String(FormatKey), Format);
    const QByteArray text = QJsonDocument(whole).toJson(QJsonDocument::Indented);
    // What could not be read back is never written.
    if (text.size() > LargestFile)
        return Error(Error::Io, Error::StateWouldBeTooLarge,
                     {filePath, QString::number(LargestFile / (1024 * 1024))});
    const QFileInfo info(filePath);
    FsError failure;
    if (!SafeFs::replaceFileIn(info.absolutePath(), info.fileName(), text, failure))
        return Error(Error::Io, Error::StateWriteFailed, {filePath}, failure);
    return Error();
}

QJsonObject FolderState::withoutStaleRecords() const
{
    // Works on copies, so the document itself keeps every record.
    QJsonObject targets = document.value(QLatin1String("targets")).toObject();
    const QString folder = QFileInfo(filePath).absolutePath();
    for (auto target = targets.begin(); target != targets.end(); ++target) {
        QJsonObject part = target.value().toObject();
        QJsonObject records = part.value(QLatin1String("records")).toObject();
        if (records.isEmpty())
            continue;
        const QStringList names = records.keys();
        // All the record names of one target are looked up in one call, with the stats in the same
        // order as the names.
        const QVector<SafeFs::EntryStat> stats = SafeFs::statEntries(folder, names);
        for (int i = 0; i < names.size(); ++i) {
            const SafeFs::EntryStat &file = stats.at(i);
            // A record is dropped when its version is gone, is now a link, or by its stamp is
            // another file.
            if (!file.exists || file.isLink || !record(target.key(), names.at(i)).isOf(file.stamp))
                records.remove(names.at(i));
        }
        if (records.isEmpty())
            part.remove(QLatin1String("records"));
        else
            part.insert(QLatin1String("records"), records);
        target.value() = part;
    }
    QJsonObject whole = document;
    // The loop removes no target, so targets is empty only when the document has none. Then whole
    // stays as the document had it.
    if (!targets.isEmpty())
        whole.insert(QLatin1String("targets"), targets);
    return whole;
}

bool FolderState::Record::isOf(const QByteArray &currentStamp) const
{
    // The identity last, the birth before it where the stamps have one: a
    // later file that got the inode of one gone is another file.
    if (stamp.isEmpty())
        return true;
    const QList<QByteArray> then = stamp.split('/');
    const QList<QByteArray> now = currentStamp.split('/');
    // Example: "a/b/c/d/e" against "a/b/c/x/e" share the last part, but both have five parts and
    // the ones before last differ, so the result is false. With fewer than five parts in either
    // stamp, the last part alone decides.
    if (then.last() != now.last())
        return false;
    return then.size() < 5 || now.size() < 5 || then.at(then.size() - 2) == now.at(now.size() - 2);
}

FolderState::Record FolderState::record(const QString &linkName, const QString &version) const
{
    const QJsonObject entry
        = targetPart(linkName).value(QLatin1String("records")).toObject().value(version).toObject();
    Record found;
    // The hash is stored as hex text and decoded here to raw bytes.
    found.sha256 = QByteArray::fromHex(entry.value(QLatin1String("sha256")).toString().toLatin1());
    found.stamp = entry.value(QLatin1String("stamp")).toString().toLatin1();
    // A hash of another length is none of ours.
    if (found.sha256.size() != 32)
        return Record();
    return found;
}

void FolderState::setRecord(const QString &linkName, const QString &version, const Record &record)
{
    QJsonObject part = targetPart(linkName);
    QJsonObject records = part.value(QLatin1String("records")).toObject();
    // A record with no hash removes the entry; rename clears the old name this way by passing an
    // empty Record.
    if (record.sha256.isEmpty())
        records.remove(version);
    else
        records.insert(
            version,
            QJsonObject {{QLatin1String("sha256"), QString::fromLatin1(record.sha256.toHex())},
                         {QLatin1String("stamp"), QString::fromLatin1(record.stamp)}});
    if (records.isEmpty())
        part.remove(QLatin1String("records"));
    else
        part.insert(QLatin1String("records"), records);
    setTargetPart(linkName, part);
}

void FolderState::rename(const QString &linkName, const QString &from, const QString &to)
{
    // The kept mark moves only when the old name was kept, and the record only when it has a hash.
    // With neither, nothing changes.
    if (isKept(linkName, from)) {
        setKept(linkName, from, false);
        setKept(linkName, to, true);
    }
    const Record recorded = record(linkName, from);
    if (!recorded.sha256.isEmpty()) {
        setRecord(linkName, from, Record());
        setRecord(linkName, to, recorded);
    }
}
