/*
 * Runs one command read by CommandLine and turns its outcome into an exit status through Output.
 * runCommand answers help and the version first, refuses a usage problem or a missing command, and
 * only then builds the targets from config and hands them, with the line and the output, to the
 * command the registry makes.
 */
#include "commandrunner.h"
#include "commandregistry.h"
#include "errortext.h"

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

int CommandRunner::refuseConfiguration(ConfigStore::FileProblem problem, const QString &fileName)
{
    // Indexed by the FileProblem value, so its entries follow that enum's order; the path is told
    // absolute.
    static const Error::Case told[] = {Error::NoCase, Error::ConfigMissing, Error::ConfigNotRegular,
                                       Error::ConfigNotReadable, Error::ConfigTooLarge};
    const Error unread(Error::Configuration, told[problem],
                       {QFileInfo(fileName).absoluteFilePath()});
    out.complain(ErrorText::of(unread));
    out.setKind(unread.kind);
    return out.answered(Output::Refused);
}

int CommandRunner::runCommand()
{
    // Comes before the problem test, since checkOperands cleared any problem for these; targets
    // are still empty here.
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
        if (target.problem.failed())
            out.complain(ErrorText::of(target.leftOut()));
    }
    return CommandRegistry::create(line.command, line, out, targets)->run();
}
