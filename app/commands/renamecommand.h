/*
 * Declares rename, which takes exactly three operands: the target, the version and the new name.
 * It runs through TargetCommand's shared run. Its act passes --force, which the usage says is
 * needed for a name that would drop the version from the list.
 */
#ifndef RENAMECOMMAND_H
#define RENAMECOMMAND_H

#include "targetcommand.h"

// --rename TARGET VERSION NEWNAME; the link follows the version in use.
class RenameCommand : public TargetCommand
{
public:
    static constexpr CommandDeclaration Declared {
        "rename",
        3,
        3,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "       quillfen --rename TARGET VERSION NEWNAME [--force] [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --rename TARGET VERSION NEWNAME\n"
            "                       rename a version; the link follows the current one; a\n"
            "                       name that would take it out of the list needs --force\n")};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
};

#endif // RENAMECOMMAND_H
