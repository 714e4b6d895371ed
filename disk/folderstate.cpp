#include "folderstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

const char FolderState::FileName[] = ".quillfen-state";

static const char FormatKey[] = "quillfen-state";
static const int Format = 1;
// Far more than the marks of any folder; a larger file is no state of ours.
static const qint64 LargestFile = 16 * 1024 * 1024;

FolderState FolderState::read(const QString &dirPath)
{
    FolderState state;
    state.filePath = QDir(dirPath).absoluteFilePath(QLatin1String(FileName));
    QFile file(state.filePath);
    const QFileInfo info(state.filePath);
    if (!info.exists() && !info.isSymLink())
        return state;
    const auto problem = [&](const QString &why) {
        state.readProblem = tr("the folder's state %1 %2").arg(state.filePath, why);
        state.document = QJsonObject();
        return state;
    };
    if (info.isSymLink() || !info.isFile())
        return problem(tr("is not a regular file"));
    if (info.size() > LargestFile)
        return problem(tr("is too large to be Quillfen's"));
    if (!file.open(QIODevice::ReadOnly))
        return problem(tr("cannot be read: %1").arg(file.errorString()));
    QJsonParseError parsed;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return problem(tr("is damaged: %1 at byte %2")
                           .arg(parsed.errorString(), QString::number(parsed.offset)));
    const QJsonValue format = json.object().value(QLatin1String(FormatKey));
    if (!json.isObject() || !format.isDouble())
        return problem(tr("is not Quillfen's"));
    if (format.toInt() != Format)
        return problem(tr("has the format %1, which this Quillfen does not know")
                           .arg(QString::number(format.toDouble())));
    state.document = json.object();
    return state;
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

QStringList FolderState::kept(const QString &linkName) const
{
    QStringList names;
    for (const QJsonValue &name : targetPart(linkName).value(QLatin1String("kept")).toArray()) {
        if (name.isString() && !names.contains(name.toString()))
            names << name.toString();
    }
    return names;
}

bool FolderState::isKept(const QString &linkName, const QString &version) const
{
    return kept(linkName).contains(version);
}

void FolderState::setKept(const QString &linkName, const QString &version, bool keep)
{
    QStringList names = kept(linkName);
    names.removeAll(version);
    if (keep)
        names << version;
    names.sort();
    QJsonObject part = targetPart(linkName);
    if (names.isEmpty())
        part.remove(QLatin1String("kept"));
    else
        part.insert(QLatin1String("kept"), QJsonArray::fromStringList(names));
    setTargetPart(linkName, part);
}

bool FolderState::write(QString *error) const
{
    if (!readProblem.isEmpty()) {
        *error = tr("%1; it is left as it is: mend or remove it").arg(readProblem);
        return false;
    }
    // What a killed write left: under the folder's lock no one else writes.
    const QFileInfo info(filePath);
    const QString leftoverPattern = info.fileName() + QStringLiteral(".??????");
    for (const QString &leftover :
         info.dir().entryList({leftoverPattern}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(info.dir().absoluteFilePath(leftover));
    QJsonObject whole = document;
    whole.insert(QLatin1String(FormatKey), Format);
    QSaveFile file(filePath);
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ReadUser;
    const QByteArray text = QJsonDocument(whole).toJson(QJsonDocument::Indented);
    // A full disk shows only when the buffer is flushed: checked before the
    // new file may take the old one's place.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(readable)
        || file.write(text) != text.size() || !file.flush() || !file.commit()) {
        *error = tr("Could not write the folder's state %1: %2").arg(filePath, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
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
