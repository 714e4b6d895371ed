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
    if (const int status = actionTarget(&link))
        return status;
    return finish(act(link));
}

ActionResult TargetCommand::checked(const QFileInfo &link, const ActionResult &switched) const
{
    if (!line.checkGiven)
        return switched;
    const SwitchCheck check(link, line.check, line.checkTimeout);
    const ActionResult result = check.checked(switched);
    Output::printError(check.output());
    return result;
}

int TargetCommand::finish(const ActionResult &result)
{
    // What is so already is done: a note in text, the answer in JSON.
    const bool alreadyDone = result.isAlreadyDone();
    int status = Output::Done;
    if (!result.ok && !alreadyDone)
        status = result.changed ? Output::PartlyDone : Error::exitStatus(result.error.kind);
    complainAbout(result, alreadyDone);
    // What was done is told also where the action then failed.
    if (line.json) {
        QJsonObject answer = resultJson(result);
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
        Output::printNames(printed(result));
    }
    return status;
}

void TargetCommand::complainAbout(const ActionResult &result, bool alreadyDone)
{
    // Each problem of several on a line of its own.
    const QStringList problems = ResultText::problems(result);
    if (!result.ok && !alreadyDone) {
        // A pick refused for a changed content can be forced, and so can
        // what relies on a folder's state that cannot be read.
        for (const QString &problem : problems) {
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
    if (!result.unfinished.isEmpty() && !line.json)
        out.complain(tr("%1 is newer, but still being written: --watch or the window points the "
                        "link to it once it is finished")
                         .arg(result.unfinished.join(QLatin1String(", "))));
}

QJsonObject TargetCommand::resultJson(const ActionResult &result) const
{
    QJsonObject object {{QStringLiteral("changed"), result.changed},
                        {QStringLiteral("dry_run"), result.dryRun},
                        {QStringLiteral("before"), Output::nameOrNull(result.before)},
                        {QStringLiteral("after"), Output::nameOrNull(result.after)}};
    if (!result.added.isEmpty())
        object.insert(QStringLiteral("added"), result.added);
    if (!result.setAside.isEmpty())
        object.insert(QStringLiteral("set_aside"), result.setAside);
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
        RecordCommand::printVerified(line.operands.value(0), result.verified, &versions);
        object.insert(QStringLiteral("versions"), versions);
    }
    addFields(&object, result);
    return object;
}

// What a dry run would do, a line for each change.
QString TargetCommand::planText(const ActionResult &result) const
{
    QStringList lines;
    const QString linkName = QFileInfo(line.operands.value(0)).fileName();
    if (!result.setAside.isEmpty())
        lines << tr("would set the plain file %1 aside as %2").arg(linkName, result.setAside);
    if (!result.renamedFrom.isEmpty())
        lines << tr("would rename %1 to %2")
                     .arg(result.renamedFrom, QFileInfo(result.path).fileName());
    if (!result.added.isEmpty())
        lines << tr("would add %1 as %2")
                     .arg(QFileInfo(line.operands.value(1)).fileName(), result.added);
    if (result.before != result.after && result.setAside != result.after)
        lines << (result.before.isEmpty() ? tr("would point the link to %1").arg(result.after)
                                          : tr("would point the link to %1 instead of %2")
                                                .arg(result.after, result.before));
    if (result.followsChanged)
        lines << (result.follows ? tr("would make %1 follow its newest version").arg(linkName)
                                 : tr("would hold %1 where it is").arg(linkName));
    lines << planned(result);
    lines << result.trashed;
    for (const auto &version : result.kept)
        lines << tr("kept: %1, as %2").arg(version.first, ErrorText::of(version.second));
    if (!result.changed)
        lines << tr("nothing would change");
    for (QString &entry : lines)
        entry = escapedField(entry);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
