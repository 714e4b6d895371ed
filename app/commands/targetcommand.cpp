/*
 * Gives every command that acts on one target a common run: resolve the target, act, then finish.
 * finish turns the ActionResult into an exit status, complaints, and one of JSON, a dry-run plan
 * or the names printed. Subclasses supply act and may override printed and addFields. checked
 * wraps a link switch with the --check command. Plan steps are told twice: as stable English kinds
 * for scripts and as translated sentences for people.
 */
#include "targetcommand.h"
#include "recordcommand.h"
#include "commandline.h"
#include "errortext.h"
#include "output.h"
#include "resulttext.h"
#include "switchcheck.h"
#include "textescape.h"

#include <QFileInfo>
#include <QJsonArray>

int TargetCommand::run()
{
    QFileInfo link;
    // A nonzero status from actionTarget means no target could be used.
    if (const int status = actionTarget(&link))
        return status;
    return finish(act(link));
}

ActionResult TargetCommand::checked(const QFileInfo &link, const ActionResult &switched) const
{
    // Without --check the switch result passes through unchanged.
    if (!line.checkGiven)
        return switched;
    const SwitchCheck check(link, line.check, line.checkTimeout);
    const ActionResult result = check.checked(switched);
    // The check's own output goes to standard error, keeping standard output for the answer.
    Output::printError(check.output());
    return result;
}

int TargetCommand::finish(const ActionResult &result)
{
    // What is so already is done: a note in text, the answer in JSON.
    const bool alreadyDone = result.isAlreadyDone();
    int status = Output::Done;
    // A failure after something changed gives PartlyDone rather than the error's own status, so a
    // half-done action stands apart.
    if (!result.ok && !alreadyDone)
        status = result.changed ? Output::PartlyDone : Error::exitStatus(result.error.kind);
    complainAbout(result, alreadyDone);
    // What was done is told also where the action then failed.
    if (line.json) {
        QJsonObject answer = resultJson(result);
        // The kind is Partial for a partial failure and otherwise the error's kind; a successful
        // or already-done result carries no error fields.
        if (status != Output::Done) {
            answer.insert(QStringLiteral("error"), ResultText::message(result));
            answer.insert(
                QStringLiteral("kind"),
                Error::kindName(status == Output::PartlyDone ? Error::Partial : result.error.kind));
        }
        out.printJson(answer);
    } else if (line.dryRun && status == Output::Done) {
        Output::print(planText(result));
    } else if (status == Output::Done || status == Output::PartlyDone) {
        // PartlyDone still prints names, so what did change is shown.
        Output::printNames(printed(result));
    }
    return status;
}

void TargetCommand::complainAbout(const ActionResult &result, bool alreadyDone)
{
    // Each problem of several on a line of its own.
    const QStringList problems = ResultText::problems(result);
    // Already-done results are not failures: their problems are printed as notes, and only in text
    // mode.
    if (!result.ok && !alreadyDone) {
        // A pick refused for a changed content can be forced, and so can
        // what relies on a folder's state that cannot be read.
        for (const QString &problem : problems) {
            // Each kind adds its hint to every problem line; NotAVersion names the first operand
            // as given, as in "--list 2 shows the versions".
            switch (result.error.kind) {
            case Error::ContentChanged:
                out.complain(tr("%1; --force picks it all the same").arg(problem));
                break;
            case Error::StateUnreadable:
                out.complain(tr("%1; --force goes ahead all the same").arg(problem));
                break;
            case Error::NotAVersion:
                out.complain(
                    tr("%1; --list %2 shows the versions").arg(problem, line.operands.value(0)));
                break;
            case Error::LeavesList:
                out.complain(tr("%1; --force renames it all the same").arg(problem));
                break;
            default:
                out.complain(problem);
            }
        }
    } else if (alreadyDone && !line.json) {
        for (const QString &note : problems)
            out.complain(note);
    }
    if (!result.warning.isEmpty())
        out.complain(ResultText::warning(result));
    // Versions still being written are mentioned only in text; JSON carries them under unfinished
    // instead.
    if (!result.unfinished.isEmpty() && !line.json)
        out.complain(tr("%1 is newer, but still being written: --watch or the window points the "
                        "link to it once it is finished")
                         .arg(result.unfinished.join(QLatin1String(", "))));
}

QJsonObject TargetCommand::resultJson(const ActionResult &result) const
{
    // These four keys are always present; the others appear only where the result has them.
    QJsonObject object {{QStringLiteral("changed"), result.changed},
                        {QStringLiteral("dry_run"), result.dryRun},
                        {QStringLiteral("before"), Output::nameOrNull(result.before)},
                        {QStringLiteral("after"), Output::nameOrNull(result.after)}};
    if (!result.added.isEmpty())
        object.insert(QStringLiteral("added"), result.added);
    if (!result.setAside.isEmpty())
        object.insert(QStringLiteral("set_aside"), result.setAside);
    // The old name comes from renamedFrom and the new one from the file name of result.path.
    if (!result.renamedFrom.isEmpty())
        object.insert(QStringLiteral("renamed"),
                      QJsonObject {{QStringLiteral("from"), result.renamedFrom},
                                   {QStringLiteral("to"), QFileInfo(result.path).fileName()}});
    if (!result.existing.isEmpty())
        object.insert(QStringLiteral("version"), result.existing);
    if (result.followsChanged)
        object.insert(QStringLiteral("follows"), result.follows);
    if (!result.unfinished.isEmpty())
        object.insert(QStringLiteral("unfinished"), QJsonArray::fromStringList(result.unfinished));
    // What a record found, or why a pick or a run was refused: each
    // version's content, recorded and present.
    if (!result.verified.isEmpty()) {
        QJsonArray versions;
        // Each version is labelled with the first operand as given on the command line.
        RecordCommand::printVerified(line.operands.value(0), result.verified, &versions);
        object.insert(QStringLiteral("versions"), versions);
    }
    if (!result.plan.isEmpty())
        object.insert(QStringLiteral("plan"), planJson(result.plan));
    // Subclass keys are added last, so a key of the same name replaces one set above.
    addFields(&object, result);
    return object;
}

// The steps planned (a dry run) or taken, each its kind and the names it
// concerns, for scripts: the kinds' names are English and stable.
QJsonArray TargetCommand::planJson(const QVector<ActionResult::Step> &plan)
{
    // The order mirrors ActionResult::Step's kinds; the static_assert catches only a change in
    // their count, not a reordering.
    static const char *const kinds[]
        = {"set-aside", "point-link", "add-name", "rename", "remove-name", "copy-in",
           "trash",     "hold",       "follow",   "keep",   "unkeep",      "record"};
    static_assert(sizeof kinds / sizeof *kinds == ActionResult::Step::Record + 1,
                  "a name for every kind of step");
    QJsonArray steps;
    for (const ActionResult::Step &step : plan)
        steps.append(
            QJsonObject {{QStringLiteral("step"), QLatin1String(kinds[step.kind])},
                         {QStringLiteral("names"), QJsonArray::fromStringList(step.names)}});
    return steps;
}

// What a dry run would do: a line for each step of its plan, then why
// what stays stays.
QString TargetCommand::planText(const ActionResult &result) const
{
    QStringList lines;
    for (const ActionResult::Step &step : result.plan) {
        const QString line = stepText(step);
        if (!line.isEmpty())
            lines << line;
    }
    for (const auto &version : result.kept)
        lines << tr("kept: %1, as %2").arg(version.first, ErrorText::of(version.second));
    if (!result.changed)
        lines << tr("nothing would change");
    // Each line goes through escapedField, as version names do in --list.
    for (QString &entry : lines)
        entry = escapedField(entry);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TargetCommand::stepText(const ActionResult::Step &step)
{
    using Step = ActionResult::Step;
    const QStringList &names = step.names;
    switch (step.kind) {
    case Step::SetAside:
        return tr("would set the plain file %1 aside as %2").arg(names.at(0), names.at(1));
    case Step::Rename:
    case Step::AddName:
        return tr("would rename %1 to %2").arg(names.at(0), names.at(1));
    case Step::CopyIn:
        return tr("would add %1 as %2").arg(names.at(0), names.at(1));
    case Step::PointLink:
        // names.at(1) is the old target, empty where there was none, and names.at(2) is the new
        // one.
        if (names.at(1) == names.at(2))
            return QString(); // a plain file set aside is linked where it stands
        return names.at(1).isEmpty()
            ? tr("would point the link to %1").arg(names.at(2))
            : tr("would point the link to %1 instead of %2").arg(names.at(2), names.at(1));
    case Step::Follow:
        return tr("would make %1 follow its newest version").arg(names.at(0));
    case Step::Hold:
        return tr("would hold %1 where it is").arg(names.at(0));
    case Step::Keep:
        return tr("would keep %1").arg(names.at(0));
    case Step::Unkeep:
        return tr("would no longer keep %1").arg(names.at(0));
    case Step::Record:
        return tr("would record %1").arg(names.at(0));
    case Step::Trash:
        // A trash step's first name is printed as it is, with no wording added.
        return names.at(0);
    case Step::RemoveName:
        // Remove-name steps print nothing in text, though planJson still lists them.
        break;
    }
    return QString();
}
