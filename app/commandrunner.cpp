#include "commandrunner.h"
#include "commandregistry.h"
#include "configstore.h"

#include <QFileInfo>

CommandRunner::CommandRunner(const CommandLine &line)
    : line(line)
    , out(line.json)
{
}

int CommandRunner::run()
{
    return out.answered(runCommand());
}

int CommandRunner::refuseConfiguration(const QString &fileName)
{
    const QFileInfo file(fileName);
    const QString why = !file.exists() ? tr("there is no such file")
        : !file.isFile()               ? tr("it is not a regular file")
        : !file.isReadable()           ? tr("it cannot be read")
                                       : tr("it is too large or cannot be read");
    out.complain(tr("Could not read the configuration %1: %2").arg(file.absoluteFilePath(), why));
    out.setKind(Error::Configuration);
    return out.answered(Output::Refused);
}

int CommandRunner::runCommand()
{
    if (line.answersAlone())
        return CommandRegistry::create(line.command, line, out, targets)->run();
    if (line.problem != CommandLine::NoProblem) {
        out.complain(line.problemText());
        Output::showUsage();
        return Output::BadUsage;
    }
    if (line.opensWindow()) {
        out.complainAsIs(CommandLine::noDisplayText());
        out.setKind(Error::NoDisplay);
        return Output::Refused;
    }
    targets = ConfiguredTarget::fromConfig(config);
    // A configured target that names no file in a folder is told at once;
    // the others stay usable.
    for (const ConfiguredTarget &target : qAsConst(targets)) {
        if (!target.problem.isEmpty())
            out.complain(target.refusalText());
    }
    return CommandRegistry::create(line.command, line, out, targets)->run();
}
