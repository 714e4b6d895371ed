/*
 * Declares run, which needs a target and a version and passes any further arguments on to the
 * version. Its run() replaces TargetCommand's so that a successful action returns the version's
 * own exit status.
 */
#ifndef RUNCOMMAND_H
#define RUNCOMMAND_H

#include "targetcommand.h"

// --run TARGET VERSION [-- ARG...]: runs the version, the link untouched.
class RunCommand : public TargetCommand
{
public:
    static constexpr CommandDeclaration Declared {
        "run",
        2,
        -1,
        false,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine", "       quillfen --run TARGET VERSION [-- ARG...]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --run TARGET VERSION [-- ARG...]\n"
            "                       run VERSION with the arguments, the link untouched;\n"
            "                       its input, output and exit status are Quillfen's\n")};
    using TargetCommand::TargetCommand;

    int run() override;

protected:
    ActionResult act(const QFileInfo &link) override;

private:
    // Stays -1 unless VersionActions::run fills it through the pointer that act passes.
    int status = -1; // of the version run
};

#endif // RUNCOMMAND_H
