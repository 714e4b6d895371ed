/*
 * Holds the record and verify commands and the helpers they share. Record hashes the named
 * versions through recordContent and TargetCommand's common finish. Verify is a plain Command: it
 * resolves its first operand, hashes again with progress shown, and complains for each problem.
 * Both print each version's state through printVerified, which TargetCommand's JSON answer also
 * uses.
 */
#include "recordcommand.h"
#include "commandline.h"
#include "output.h"
#include "progress.h"
#include "resulttext.h"
#include "versionactions.h"
#include "versionlisting.h"

#include <QJsonArray>

// ActionResult::Verification::State for scripts.
static const char *const StateNames[] = {"recorded", "same", "changed", "unrecorded"};

void RecordCommand::printVerified(const QString &label,
                                  const QVector<ActionResult::Verification> &verified,
                                  QJsonArray *json)
{
    // Hashes appear as lowercase hex, and an empty hash becomes JSON null.
    const auto hex = [](const QByteArray &hash) {
        return hash.isEmpty() ? QJsonValue(QJsonValue::Null)
                              : QJsonValue(QString::fromLatin1(hash.toHex()));
    };
    for (const ActionResult::Verification &version : verified) {
        // The state indexes StateNames, so the enum must keep the order recorded, same, changed,
        // unrecorded.
        const QString state = QLatin1String(StateNames[version.state]);
        // A null json pointer selects text lines of label, name and state instead.
        if (json)
            json->append(QJsonObject {{QStringLiteral("target"), label},
                                      {QStringLiteral("name"), version.name},
                                      {QStringLiteral("state"), state},
                                      {QStringLiteral("recorded"), hex(version.recorded)},
                                      {QStringLiteral("present"), hex(version.present)}});
        else
            Output::printFields({label, version.name, state});
    }
}

QString RecordCommand::hashing(const QString &done, const QString &total)
{
    return tr("Hashing: %1 of %2").arg(done, total);
}

ActionResult RecordCommand::act(const QFileInfo &link)
{
    VersionActions actions(link, line.dryRun);
    // The Progress spans the whole hash; end() closes its line before any result is printed.
    const Progress progress(&actions, hashing);
    // Every operand after the target names a version; the usage says that with none named, every
    // version without a record is recorded.
    const ActionResult result = actions.recordContent(line.operands.mid(1));
    progress.end();
    return result;
}

QStringList RecordCommand::printed(const ActionResult &result) const
{
    QStringList names;
    // Text output names each version dealt with, whatever its state.
    for (const ActionResult::Verification &version : result.verified)
        names << version.name;
    return names;
}

int VerifyCommand::run()
{
    // The first operand names the target; the others its versions.
    QVector<QFileInfo> links;
    // Only the first operand is resolved to targets; with no operand the slice is empty and
    // namedTargets decides which links are verified.
    if (!namedTargets(line.operands.mid(0, 1), &links))
        return Output::BadUsage;
    int status = Output::Done;
    QJsonArray all;
    for (const QFileInfo &link : qAsConst(links)) {
        // The last failing target's status wins, but every target is still verified.
        if (const int failed = verify(link, line.operands.mid(1), line.json ? &all : nullptr))
            status = failed;
    }
    if (line.json) {
        // Verify changes nothing, so changed is always false; the error and kind are added only
        // when a target failed.
        QJsonObject answer {{QStringLiteral("changed"), false}, {QStringLiteral("versions"), all}};
        if (status != Output::Done) {
            answer.insert(QStringLiteral("error"), out.lastComplaint());
            answer.insert(QStringLiteral("kind"), out.failureKind(status));
        }
        out.printJson(answer);
    }
    return status;
}

int VerifyCommand::verify(const QFileInfo &link, const QStringList &versions, QJsonArray *all)
{
    // A target whose listing is not readable is refused before any hashing starts.
    if (!readable(VersionListing::read(link)))
        return Output::Refused;
    VersionActions actions(link);
    const Progress progress(&actions, RecordCommand::hashing);
    const ActionResult result = actions.verify(versions);
    progress.end();
    int status = Output::Done;
    if (!result.ok) {
        for (const QString &problem : ResultText::problems(result))
            out.complain(problem);
        // The exit status follows the error's kind; the usage says a changed version gives status
        // 1.
        status = Error::exitStatus(result.error.kind);
        out.setKind(result.error.kind);
    }
    RecordCommand::printVerified(link.absoluteFilePath(), result.verified, all);
    return status;
}
