/*
 * Runs --doctor. It gathers the problems of the named targets, or of the configuration and every
 * usable target where none is named, and prints each with its mend, as text fields or as one JSON
 * object. The exit status is Refused where anything was found.
 */
#include "doctorcommand.h"
#include "commandline.h"
#include "configstore.h"
#include "configuredtarget.h"
#include "errortext.h"
#include "output.h"

#include <QJsonArray>
#include <QJsonObject>

int DoctorCommand::run()
{
    // The mending commands name a target as the user did, else by its path.
    const QStringList names = line.operands;
    QVector<QFileInfo> links;
    if (!namedTargets(names, &links))
        return Output::BadUsage;
    Found found;
    // Configuration problems are looked for only when no target is named.
    if (names.isEmpty())
        found = configurationProblems();
    for (int i = 0; i < links.size(); ++i) {
        // namedTargets appends one link per operand, so with operands the name is the operand
        // itself; with none, names is empty and the link's absolute path is used.
        const QString name = names.value(i, links.at(i).absoluteFilePath());
        for (const Doctor::Finding &finding : Doctor::examine(links.at(i), name))
            found.append({name, finding});
    }
    tell(found);
    return found.isEmpty() ? Output::Done : Output::Refused;
}

DoctorCommand::Found DoctorCommand::configurationProblems() const
{
    Found found;
    const QString configFile = QFileInfo(ConfigStore::foundFile(options)).absoluteFilePath();
    const auto edit = [&configFile](int number) {
        return tr("edit line %1 of %2").arg(QString::number(number), configFile);
    };
    for (const ConfiguredTarget &target : qAsConst(targets)) {
        // namedTargets left these targets out, so their problems are told here, with the line of
        // the configuration that names them.
        if (target.problem.failed())
            found.append({target.label(), {target.leftOut(), edit(target.line)}});
    }
    // Each i indexes both allLines and allKeys; the finding names the line number and the key.
    for (const int i : config.unknownEntries()) {
        const QStringList names {QString::number(config.allLines.at(i)), config.allKeys.at(i)};
        found.append({configFile,
                      {Error(Error::ProblemsFound, Error::DoctorUnknownKey, names),
                       edit(config.allLines.at(i))}});
    }
    return found;
}

void DoctorCommand::tell(const Found &found)
{
    QJsonArray problems;
    for (const auto &finding : found) {
        const QString problem = ErrorText::of(finding.second.problem);
        if (line.json)
            problems.append(QJsonObject {{QStringLiteral("target"), finding.first},
                                         {QStringLiteral("problem"), problem},
                                         {QStringLiteral("mend"), finding.second.mend}});
        else
            Output::printFields({finding.first, problem, finding.second.mend});
    }
    if (line.json) {
        QJsonObject answer {{QStringLiteral("changed"), false},
                            {QStringLiteral("problems"), problems}};
        // The kind is added only where something was found.
        if (!found.isEmpty())
            answer.insert(QStringLiteral("kind"), Error::kindName(Error::ProblemsFound));
        out.printJson(answer);
    } else if (found.isEmpty()) {
        // In text mode, finding nothing is told through complain rather than print.
        out.complain(tr("all is well"));
    }
}
