/*
 * Declares the two commands that move the link: set points it to a named version, and previous
 * points it back to where it led before the latest change. Both accept --check and act through
 * TargetCommand, so their results pass through its shared finish.
 */
#ifndef SETCOMMAND_H
#define SETCOMMAND_H

#include "targetcommand.h"

// --set TARGET VERSION: points the link to the version.
class SetCommand : public TargetCommand
{
public:
    static constexpr CommandDeclaration Declared {
        "set",
        2,
        2,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::Check,
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "       quillfen --set TARGET VERSION [--check COMMAND] [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --set TARGET VERSION point the link to VERSION (a plain file at the link's\n"
            "                       name is set aside under a dated name first)\n")};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
};

// --previous TARGET: points the link back to where it led before.
class PreviousCommand : public TargetCommand
{
public:
    static constexpr CommandDeclaration Declared {
        "previous",
        1,
        1,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::Check,
        QT_TRANSLATE_NOOP("CommandLine",
                          "       quillfen --previous TARGET [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --previous TARGET    point the link back to the version before its latest\n"
            "                       change; twice returns to where it was\n")};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
    // Yields the version now linked, or one empty name where the step failed, for finish's text
    // output.
    QStringList printed(const ActionResult &result) const override;
};

#endif // SETCOMMAND_H
