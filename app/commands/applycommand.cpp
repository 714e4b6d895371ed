/*
 * Brings one configured target to the state a JSON document describes, read from a file or from
 * standard input. run reads the document and checks it in parsed (repeated keys, JSON syntax,
 * allowed keys and their kinds, then how the parts combine), refusing it whole before anything is
 * done. act hands the wanted state to VersionActions; answer turns the result into an exit status,
 * complaints on standard error, and JSON or one text line per change. The members wanted, linkPath
 * and applied carry state from run through act to answerJson and changeLines, so act must run
 * first.
 */
#include "applycommand.h"
#include "commandline.h"
#include "configuredtarget.h"
#include "jsonkeys.h"
#include "output.h"
#include "resulttext.h"
#include "textescape.h"
#include "versionactions.h"
#include "versionlisting.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using Step = ActionResult::Step;

namespace {

// The parts of a wanted state, each with the kind of its value.
enum class Kind { Name, Flag, Names, Count };
struct Part
{
    const char *key;
    Kind kind;
};
// The only keys a document may hold; partsProblem refuses any other.
const Part Parts[] = {{"target", Kind::Name},  {"version", Kind::Name}, {"previous", Kind::Flag},
                      {"source", Kind::Name},  {"use", Kind::Flag},     {"trash", Kind::Names},
                      {"follows", Kind::Flag}, {"kept", Kind::Names},   {"keep", Kind::Count}};
// Indexed by int(Kind), so the order must follow the Kind enum.
const char *const KindNames[] = {
    QT_TRANSLATE_NOOP("CommandRunner", "a string"),
    QT_TRANSLATE_NOOP("CommandRunner", "true or false"),
    QT_TRANSLATE_NOOP("CommandRunner", "a list of strings"),
    QT_TRANSLATE_NOOP("CommandRunner", "a whole number, 0 or more"),
};

bool isOfKind(const QJsonValue &value, Kind kind)
{
    switch (kind) {
    case Kind::Name:
        return value.isString() && !value.toString().isEmpty();
    case Kind::Flag:
        return value.isBool();
    case Kind::Count:
        // A whole number from 0 to 1e9: 3 and 3.0 pass, 2.5 and -1 fail, and so does "3" written
        // as a string.
        return value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= 1e9
            && value.toDouble() == value.toInt();
    case Kind::Names:
        break;
    }
    // Any array whose items are all strings, the empty array included.
    bool names = value.isArray();
    for (const QJsonValue &name : value.toArray())
        names = names && name.isString();
    return names;
}

QStringList namesOf(const QJsonValue &value)
{
    QStringList names;
    for (const QJsonValue &name : value.toArray())
        names << name.toString();
    return names;
}

} // namespace

ApplyCommand::Document ApplyCommand::parsed(const QByteArray &text)
{
    QJsonParseError error {};
    // Looked for before the parse, which loses memory over a key given twice.
    const QString repeated = JsonKeys::firstRepeated(text);
    const QJsonDocument json = QJsonDocument::fromJson(text, &error);
    const QJsonObject object = json.object();
    // Built even from invalid text, where object is empty; run uses it only when problem stays
    // empty.
    Document document {object.value(QStringLiteral("target")).toString(), wantedIn(object),
                       QString()};
    // Only the first problem is told, in this order: a repeated key, bad JSON, a value that is no
    // object, a key out of place or of the wrong kind, and only then what the parts mean together.
    document.problem = !repeated.isEmpty()
        ? tr("the key \"%1\" is given twice in one object").arg(repeated)
        : error.error != QJsonParseError::NoError ? error.errorString()
        : !json.isObject()                        ? tr("it is no JSON object")
                                                  : partsProblem(object);
    if (document.problem.isEmpty())
        document.problem = meaningProblem(document);
    return document;
}

QString ApplyCommand::partsProblem(const QJsonObject &object)
{
    // Stops at the first offending key in the object's own iteration order.
    for (auto key = object.begin(); key != object.end(); ++key) {
        const auto part = std::find_if(std::begin(Parts), std::end(Parts), [&](const Part &p) {
            return key.key() == QLatin1String(p.key);
        });
        if (part == std::end(Parts))
            return tr("\"%1\" is no part of a target's state").arg(key.key());
        if (!isOfKind(key.value(), part->kind))
            return tr("\"%1\" is not %2").arg(key.key(), tr(KindNames[int(part->kind)]));
    }
    return QString();
}

WantedState ApplyCommand::wantedIn(const QJsonObject &object)
{
    WantedState wanted;
    wanted.version = object.value(QStringLiteral("version")).toString();
    wanted.previous = object.value(QStringLiteral("previous")).toBool();
    wanted.source = object.value(QStringLiteral("source")).toString();
    wanted.use = object.value(QStringLiteral("use")).toBool();
    wanted.trash = namesOf(object.value(QStringLiteral("trash")));
    // follows, kept and keep stay unset where their key is absent, so absence is told apart from
    // false, [] or 0.
    if (object.contains(QStringLiteral("follows")))
        wanted.follows = object.value(QStringLiteral("follows")).toBool();
    if (object.contains(QStringLiteral("kept")))
        wanted.kept = namesOf(object.value(QStringLiteral("kept")));
    if (object.contains(QStringLiteral("keep")))
        wanted.keep = object.value(QStringLiteral("keep")).toInt();
    return wanted;
}

QString ApplyCommand::meaningProblem(const Document &document)
{
    const WantedState &wanted = document.wanted;
    // Counts the ways of moving the link: {"version":"a","previous":true} gives 2 and is refused.
    const int moves
        = int(!wanted.version.isEmpty()) + int(wanted.previous) + int(!wanted.source.isEmpty());
    return document.target.isEmpty() ? tr("it names no target")
        : moves > 1 ? tr("only one of \"version\", \"previous\" and \"source\" may be given")
        : wanted.use && wanted.source.isEmpty() ? tr("\"use\" goes only with \"source\"")
        : wanted.follows.value_or(false) && wanted.movesLink()
        ? tr("\"follows\": true cannot go with \"version\", \"previous\" or \"use\": the link "
             "would move on every run")
        : QString();
}

QByteArray ApplyCommand::readFile()
{
    const QString fileName = line.operands.at(0);
    QFile file;
    // A name of "-" reads standard input.
    const bool opened = fileName == QLatin1String("-")
        ? file.open(stdin, QIODevice::ReadOnly)
        : (file.setFileName(fileName), file.open(QIODevice::ReadOnly));
    if (!opened)
        readError = file.errorString();
    // At most 16 MiB (16777216 bytes) is read; anything after it stays unread.
    return opened ? file.read(16 * 1024 * 1024) : QByteArray();
}

// The one refusal of the document, before anything is done.
int ApplyCommand::refuse(const QString &why)
{
    out.complain(tr("%1 is not a state --apply takes: %2").arg(line.operands.at(0), why));
    out.setKind(Error::Usage);
    return Output::BadUsage;
}

int ApplyCommand::run()
{
    const QByteArray text = readFile();
    // The document is parsed only when the read worked; a read error goes through the same refusal
    // in its place.
    const Document document = readError.isEmpty() ? parsed(text) : Document();
    if (!readError.isEmpty() || !document.problem.isEmpty())
        return refuse(readError.isEmpty() ? document.problem : readError);
    const int target = targetIndex(document.target);
    // A name that matches no target ends here with bad usage.
    if (target < 0)
        return Output::BadUsage;
    const VersionListing listing = VersionListing::read(targets.at(target).file);
    if (!readable(listing))
        return Output::Refused;
    // wanted and linkPath are kept for act and for changeLines, which run later.
    wanted = document.wanted;
    linkPath = listing.linkPath();
    return answer(act(QFileInfo(linkPath)));
}

ActionResult ApplyCommand::act(const QFileInfo &link)
{
    VersionActions actions(link, line.dryRun);
    actions.setForce(line.force);
    applied = actions.apply(wanted);
    const ActionResult result = checked(link, applied.result);
    // Where checked turns a successful apply into a failure, afterCheck rebuilds the result; where
    // the apply itself failed, the checked result stands.
    return result.ok || !applied.result.ok ? result : afterCheck(result);
}

ActionResult ApplyCommand::afterCheck(ActionResult checked)
{
    const ActionResult &done = applied.result;
    checked.trashed = done.trashed;
    checked.existing = done.existing;
    // Every step but PointLink, Follow and Hold is kept, so changed turns true when anything else
    // was done.
    for (const Step &step : done.plan) {
        if (step.kind != Step::PointLink && step.kind != Step::Follow && step.kind != Step::Hold)
            checked.plan << step;
    }
    checked.changed = checked.changed || !checked.plan.isEmpty();
    // follows is taken from the checked result, so the JSON tells the mark as it stands after the
    // check.
    applied.follows = checked.follows;
    return checked;
}

int ApplyCommand::answer(const ActionResult &result)
{
    // Done where it worked, PartlyDone where it failed after changing something, otherwise the
    // status of the error's kind.
    const int status = result.ok ? Output::Done
        : result.changed         ? Output::PartlyDone
                                 : Error::exitStatus(result.error.kind);
    if (!result.ok) {
        for (const QString &problem : ResultText::problems(result))
            out.complain(problem);
    }
    if (!result.warning.isEmpty())
        out.complain(ResultText::warning(result));
    // JSON is printed whatever the status; text lines only where something was done.
    if (line.json)
        out.printJson(answerJson(result, status));
    else if (status == Output::Done || status == Output::PartlyDone)
        Output::print(changeLines(result).join(QString()));
    return status;
}

QJsonObject ApplyCommand::answerJson(const ActionResult &result, int status) const
{
    QJsonObject answer {
        {QStringLiteral("changed"), result.changed},
        {QStringLiteral("dry_run"), line.dryRun},
        {QStringLiteral("before"), Output::nameOrNull(result.before)},
        {QStringLiteral("after"), Output::nameOrNull(result.after)},
        {QStringLiteral("added"), Output::nameOrNull(result.added)},
        {QStringLiteral("version"), Output::nameOrNull(result.existing)},
        {QStringLiteral("trashed"), QJsonArray::fromStringList(result.trashed)},
        {QStringLiteral("follows_before"), applied.followsBefore},
        {QStringLiteral("follows"), applied.follows},
        {QStringLiteral("kept_before"), QJsonArray::fromStringList(applied.keptBefore)},
        {QStringLiteral("kept"), QJsonArray::fromStringList(applied.kept)}};
    // error and kind appear only when not Done; a partial result's kind is Partial rather than the
    // error's own.
    if (status != Output::Done) {
        answer.insert(QStringLiteral("error"), ResultText::message(result));
        answer.insert(
            QStringLiteral("kind"),
            Error::kindName(status == Output::PartlyDone ? Error::Partial : result.error.kind));
    }
    return answer;
}

QString ApplyCommand::changeText(const Step &step)
{
    switch (step.kind) {
    case Step::PointLink:
        // step.names is read by position: 2 for PointLink, 1 for SetAside, 0 and 1 for CopyIn, so
        // each step must carry that many names.
        return tr("leads to %1").arg(step.names.at(2));
    case Step::SetAside:
        return tr("its plain file set aside as %1").arg(step.names.at(1));
    case Step::CopyIn:
        return tr("adds %1 as %2").arg(step.names.at(0), step.names.at(1));
    case Step::Trash:
        return tr("moves %1 to the trash").arg(step.names.at(0));
    case Step::Follow:
        return tr("follows its newest version");
    case Step::Hold:
        return tr("held where it is");
    case Step::Keep:
        return tr("keeps %1").arg(step.names.at(0));
    case Step::Unkeep:
        return tr("no longer keeps %1").arg(step.names.at(0));
    // Other step kinds give no text and changeLines skips them.
    default:
        return QString();
    }
}

QStringList ApplyCommand::changeLines(const ActionResult &result) const
{
    QStringList lines;
    for (const Step &step : result.plan) {
        const QString done = changeText(step);
        if (done.isEmpty())
            continue;
        // Each line reads "PATH: TEXT" with both fields through escapedField, gets "would change"
        // before it under --dry-run, and ends in a newline, since answer joins the lines with
        // nothing between.
        const QString told = escapedField(linkPath) + QStringLiteral(": ") + escapedField(done);
        lines << (line.dryRun ? tr("would change %1").arg(told) : told) + QLatin1Char('\n');
    }
    return lines;
}
