/*
 * --export writes the state of each target as one JSON object marked quillfen-export 1, and
 * --import applies such a document. Import reads and checks the whole document first, through
 * read, importProblem and oddlyTyped, and changes nothing if any entry fails. It then applies each
 * entry, either following or a pick and a hold, and then the keep marks. told collects the lines
 * of what changed, along with the problems and the flags that make up the exit status.
 */
#include "exportcommand.h"
#include "actionresult.h"
#include "commandline.h"
#include "configuredtarget.h"
#include "errortext.h"
#include "jsonkeys.h"
#include "output.h"
#include "resulttext.h"
#include "textescape.h"
#include "versionactions.h"
#include "versionlisting.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

int ExportCommand::run()
{
    QVector<QFileInfo> links;
    if (!namedTargets(line.operands, &links))
        return Output::BadUsage;
    QJsonArray all;
    bool unreadable = false;
    for (const QFileInfo &link : qAsConst(links)) {
        const VersionListing listing = VersionListing::read(link);
        // An export read as no marks would take them away where it is
        // imported: none is written.
        if (listing.state.problem().failed()) {
            out.complain(ErrorText::of(listing.state.problem()));
            unreadable = true;
            continue;
        }
        // A current index of -1 gives an empty version, written through nameOrNull.
        const int current = listing.currentIndex();
        QStringList kept;
        for (int i = 0; i < listing.entries.size(); ++i) {
            if (listing.isKept(i))
                kept << listing.entries.at(i).name;
        }
        const QString version = current >= 0 ? listing.entries.at(current).name : QString();
        all.append(QJsonObject {{QStringLiteral("folder"), listing.dir.absolutePath()},
                                {QStringLiteral("link"), listing.linkName()},
                                {QStringLiteral("version"), Output::nameOrNull(version)},
                                {QStringLiteral("follows"), listing.follows()},
                                {QStringLiteral("kept"), QJsonArray::fromStringList(kept)}});
    }
    // A single unreadable state refuses the whole export: no JSON is printed, even for the targets
    // that could be read.
    if (unreadable) {
        out.setKind(Error::StateUnreadable);
        return Output::Refused;
    }
    out.printJson(
        QJsonObject {{QStringLiteral("quillfen-export"), 1}, {QStringLiteral("targets"), all}});
    return Output::Done;
}

int ImportCommand::run()
{
    QJsonObject document;
    const QString why = read(&document);
    if (!why.isEmpty()) {
        out.complain(tr("%1 is not a state written by --export: %2").arg(line.operands.at(0), why));
        out.setKind(Error::NotAnExport);
        return Output::BadUsage;
    }
    QJsonArray answers;
    for (const QJsonValue &entry : document.value(QStringLiteral("targets")).toArray())
        answers.append(apply(entry.toObject()));
    // No problem gives Done; problems with at least one change give PartlyDone; problems and no
    // change at all give Refused.
    const int status = !anyProblem ? Output::Done
        : anyChanged               ? Output::PartlyDone
                                   : Output::Refused;
    if (line.json) {
        QJsonObject answer {{QStringLiteral("changed"), anyChanged},
                            {QStringLiteral("dry_run"), line.dryRun},
                            {QStringLiteral("targets"), answers}};
        // The error told is the last complaint made while the entries were applied.
        if (status != Output::Done)
            answer.insert(QStringLiteral("error"), out.lastComplaint());
        out.printJson(answer);
    } else {
        // With --dry-run each line reads, for example, would change PATH: leads to NAME.
        for (const QString &done : qAsConst(lines))
            Output::print((line.dryRun ? tr("would change %1").arg(done) : done)
                          + QLatin1Char('\n'));
    }
    return status;
}

QString ImportCommand::read(QJsonObject *document) const
{
    const QString fileName = line.operands.at(0);
    QFile file;
    // The comma sets the file name, then opens it; "-" opens standard input instead.
    const bool opened = fileName == QLatin1String("-")
        ? file.open(stdin, QIODevice::ReadOnly)
        : (file.setFileName(fileName), file.open(QIODevice::ReadOnly));
    QJsonParseError parsed {};
    // At most 16 * 1024 * 1024 bytes are read; anything after them is not looked at.
    const QByteArray text = opened ? file.read(16 * 1024 * 1024) : QByteArray();
    // Looked for before the parse, which loses memory over a key given twice.
    const QString repeated = JsonKeys::firstRepeated(text);
    *document
        = repeated.isEmpty() ? QJsonDocument::fromJson(text, &parsed).object() : QJsonObject();
    // The reasons are checked in this order: the open failed, then a repeated key, then a parse
    // error, then what importProblem finds.
    return !opened            ? file.errorString()
        : !repeated.isEmpty() ? tr("the key \"%1\" is given twice in one object").arg(repeated)
        : parsed.error != QJsonParseError::NoError ? parsed.errorString()
                                                   : importProblem(*document);
}

QString ImportCommand::oddlyTyped(const QJsonObject &entry)
{
    // True where the key is absent or its value is of the kind the member function tests.
    const auto absentOr = [&](const char *key, bool (QJsonValue::*isKind)() const) {
        const QJsonValue value = entry.value(QLatin1String(key));
        return value.isUndefined() || (value.*isKind)();
    };
    if (!absentOr("folder", &QJsonValue::isString))
        return QStringLiteral("folder");
    // Besides a string, version may also be absent or null.
    if (!absentOr("version", &QJsonValue::isString)
        && !entry.value(QStringLiteral("version")).isNull())
        return QStringLiteral("version");
    if (!absentOr("follows", &QJsonValue::isBool))
        return QStringLiteral("follows");
    // An absent kept gives an empty array, which passes; a single value that is not a string fails
    // the whole field.
    bool names = absentOr("kept", &QJsonValue::isArray);
    for (const QJsonValue &name : entry.value(QStringLiteral("kept")).toArray())
        names = names && name.isString();
    return names ? QString() : QStringLiteral("kept");
}

QString ImportCommand::importProblem(const QJsonObject &document)
{
    const QJsonValue entries = document.value(QStringLiteral("targets"));
    // toInt gives 0 where the marker is missing or not a number, so such a document is refused.
    if (!entries.isArray() || document.value(QStringLiteral("quillfen-export")).toInt() != 1)
        return tr("its format is unknown");
    // A link elsewhere than in its folder is not ours: nothing of the file
    // is applied.
    for (const QJsonValue &entry : entries.toArray()) {
        // Every entry is checked here, before run applies any, so one bad entry leaves every
        // target untouched.
        const QString link = entry.toObject().value(QStringLiteral("link")).toString();
        if (!VersionActions::isPlainName(link))
            return tr("the link name \"%1\" is no name of a file in its folder").arg(link);
        // A value of another kind would be read as off or none.
        const QString odd = oddlyTyped(entry.toObject());
        if (!odd.isEmpty())
            return tr("\"%1\" of %2 is not of the kind --export writes").arg(odd, link);
    }
    return QString();
}

QJsonObject ImportCommand::apply(const QJsonObject &entry)
{
    const QString folder = entry.value(QStringLiteral("folder")).toString();
    const QString linkName = entry.value(QStringLiteral("link")).toString();
    // Stored in a member so that told can head each line with it.
    linkPath = QDir(folder).absoluteFilePath(linkName);
    QStringList problems;
    const ConfiguredTarget target = ConfiguredTarget::atPath(linkPath);
    // A relative folder is refused, since QDir would resolve it against the current directory.
    if (!QDir::isAbsolutePath(folder) || target.problem.failed())
        problems << tr("%1 is no target: %2")
                        .arg(linkPath,
                             target.problem.failed() ? ErrorText::of(target.problem)
                                                     : tr("the folder is not absolute"));
    else
        applyTo(target.file, entry, &problems);
    for (const QString &problem : qAsConst(problems))
        out.complain(problem);
    anyProblem = anyProblem || !problems.isEmpty();
    return QJsonObject {{QStringLiteral("link"), linkPath},
                        {QStringLiteral("problems"), QJsonArray::fromStringList(problems)}};
}

void ImportCommand::applyTo(const QFileInfo &link, const QJsonObject &entry, QStringList *problems)
{
    VersionActions actions(link, line.dryRun);
    const QString version = entry.value(QStringLiteral("version")).toString();
    // A following entry only follows; its version is not picked. Otherwise the named version is
    // picked first, and the hold comes after it, so the link ends up held whether or not a version
    // was named.
    if (entry.value(QStringLiteral("follows")).toBool()) {
        const ActionResult result = actions.follow(true);
        // Where following moved the link, the line names the version it now leads to.
        told(result,
             result.before != result.after ? tr("follows its newest version, %1").arg(result.after)
                                           : tr("follows its newest version"),
             problems);
    } else {
        if (!version.isEmpty())
            told(actions.pick(version, false), tr("leads to %1").arg(version), problems);
        told(actions.follow(false), tr("held where it is"), problems);
    }
    applyKept(&actions, entry, problems);
}

void ImportCommand::applyKept(VersionActions *actions, const QJsonObject &entry,
                              QStringList *problems)
{
    QStringList kept;
    for (const QJsonValue &name : entry.value(QStringLiteral("kept")).toArray())
        kept << name.toString();
    WantedState wanted;
    // Only kept is given in the wanted state, so apply is asked to match the keep marks and
    // nothing else.
    wanted.kept.emplace(kept);
    const ActionResult result = actions->apply(wanted).result;
    // Each planned step gets its own line, but with no problems list, so a refusal is not counted
    // once per step; the call after the loop, with empty words, counts it once and prints no line.
    for (const ActionResult::Step &step : result.plan)
        told(result,
             step.kind == ActionResult::Step::Keep ? tr("keeps %1").arg(step.names.at(0))
                                                   : tr("no longer keeps %1").arg(step.names.at(0)),
             nullptr);
    told(result, QString(), problems);
}

void ImportCommand::told(const ActionResult &result, const QString &done, QStringList *problems)
{
    // A line is written only where something changed and there are words for it.
    if (result.changed && !done.isEmpty())
        lines << escapedField(linkPath) + QStringLiteral(": ") + escapedField(done);
    anyChanged = anyChanged || result.changed;
    // A result that is already done is not a problem.
    if (!problems || result.ok || result.isAlreadyDone())
        return;
    *problems << ResultText::problems(result);
}
