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
    state.filePath = QDir(dirPath).absoluteFilePath(QLatin1String(FileName));
    const auto problem = [&](const QString &why) {
        state.readProblem = tr("the folder's state %1 %2").arg(state.filePath, why);
        state.document = QJsonObject();
        return state;
    };
    QByteArray text;
    FsError error;
    switch (SafeFs::readFileIn(dirPath, QLatin1String(FileName), LargestFile, &text, error)) {
    case SafeFs::FileRead::Missing:
        return state;
    case SafeFs::FileRead::NotRegular:
        return problem(tr("is not a regular file"));
    case SafeFs::FileRead::TooLarge:
        return problem(tr("is larger than %1 MiB, more than a state of Quillfen's may be")
                           .arg(LargestFile / (1024 * 1024)));
    case SafeFs::FileRead::Unreadable:
        return problem(tr("cannot be read: %1").arg(error.text));
    case SafeFs::FileRead::Read:
        break;
    }
    // A mark read as none would let a clean-up take what the user keeps;
    // looked for before the parse, which loses memory over a key given twice.
    const QString repeated = JsonKeys::firstRepeated(text);
    if (!repeated.isEmpty())
        return problem(tr("is damaged: the key \"%1\" is given twice").arg(repeated));
    QJsonParseError parsed;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return problem(tr("is damaged: %1 at byte %2")
                           .arg(parsed.errorString(), QString::number(parsed.offset)));
    const QJsonValue format = json.object().value(QLatin1String(FormatKey));
    if (!json.isObject() || !format.isDouble())
        return problem(tr("is not Quillfen's"));
    if (format.toInt() != Format)
        return problem(tr("has the format %1, which this Quillfen does not know")
                           .arg(QString::number(format.toDouble())));
    const QString misread = misshapen(json.object());
    if (!misread.isEmpty())
        return problem(tr("is damaged: %1 is not what Quillfen writes there").arg(misread));
    state.document = json.object();
    return state;
}

// The first value of a kind Quillfen never writes, by its key, or empty.
QString FolderState::misshapen(const QJsonObject &document)
{
    const QJsonValue targets = document.value(QLatin1String("targets"));
    if (!targets.isUndefined() && !targets.isObject())
        return QStringLiteral("targets");
    const QJsonObject parts = targets.toObject();
    for (auto part = parts.constBegin(); part != parts.constEnd(); ++part) {
        const QJsonObject target = part.value().toObject();
        const QJsonValue follows = target.value(QLatin1String("follows"));
        const QJsonValue kept = target.value(QLatin1String("kept"));
        const QJsonValue records = target.value(QLatin1String("records"));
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
    return document.value(QLatin1String("targets")).toObject().value(linkName).toObject();
}

void FolderState::setTargetPart(const QString &linkName, const QJsonObject &part)
{
    QJsonObject targets = document.value(QLatin1String("targets")).toObject();
    if (part.isEmpty())
        targets.remove(linkName);
    else
        targets.insert(linkName, part);
    document.insert(QLatin1String("targets"), targets);
    keptNames.remove(linkName);
}

bool FolderState::follows(const QString &linkName) const
{
    return targetPart(linkName).value(QLatin1String("follows")).toBool();
}

void FolderState::setFollows(const QString &linkName, bool follows)
{
    QJsonObject part = targetPart(linkName);
    if (follows)
        part.insert(QLatin1String("follows"), true);
    else
        part.remove(QLatin1String("follows"));
    setTargetPart(linkName, part);
}

const QSet<QString> &FolderState::keptSet(const QString &linkName) const
{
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
    names.sort();
    return names;
}

bool FolderState::isKept(const QString &linkName, const QString &version) const
{
    return keptSet(linkName).contains(version);
}

void FolderState::setKept(const QString &linkName, const QString &version, bool keep)
{
    QSet<QString> names = keptSet(linkName);
    if (keep)
        names.insert(version);
    else
        names.remove(version);
    QStringList sorted = names.values();
    sorted.sort();
    QJsonObject part = targetPart(linkName);
    if (sorted.isEmpty())
        part.remove(QLatin1String("kept"));
    else
        part.insert(QLatin1String("kept"), QJsonArray::fromStringList(sorted));
    setTargetPart(linkName, part);
    keptNames.insert(linkName, names);
}

bool FolderState::write(QString *error) const
{
    if (!readProblem.isEmpty()) {
        *error = tr("%1; it is left as it is: mend or remove it").arg(readProblem);
        return false;
    }
    QJsonObject whole = withoutStaleRecords();
    whole.insert(QLatin1String(FormatKey), Format);
    const QByteArray text = QJsonDocument(whole).toJson(QJsonDocument::Indented);
    // What could not be read back is never written.
    if (text.size() > LargestFile) {
        *error = tr("Could not write the folder's state %1: it would be larger than %2 MiB")
                     .arg(filePath, QString::number(LargestFile / (1024 * 1024)));
        return false;
    }
    const QFileInfo info(filePath);
    FsError failure;
    if (!SafeFs::replaceFileIn(info.absolutePath(), info.fileName(), text, failure)) {
        *error = tr("Could not write the folder's state %1: %2").arg(filePath, failure.text);
        return false;
    }
    return true;
}

QJsonObject FolderState::withoutStaleRecords() const
{
    QJsonObject targets = document.value(QLatin1String("targets")).toObject();
    const QString folder = QFileInfo(filePath).absolutePath();
    for (auto target = targets.begin(); target != targets.end(); ++target) {
        QJsonObject part = target.value().toObject();
        QJsonObject records = part.value(QLatin1String("records")).toObject();
        if (records.isEmpty())
            continue;
        const QStringList names = records.keys();
        const QVector<SafeFs::EntryStat> stats = SafeFs::statEntries(folder, names);
        for (int i = 0; i < names.size(); ++i) {
            const SafeFs::EntryStat &file = stats.at(i);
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
    if (then.last() != now.last())
        return false;
    return then.size() < 5 || now.size() < 5 || then.at(then.size() - 2) == now.at(now.size() - 2);
}

FolderState::Record FolderState::record(const QString &linkName, const QString &version) const
{
    const QJsonObject entry
        = targetPart(linkName).value(QLatin1String("records")).toObject().value(version).toObject();
    Record found;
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
