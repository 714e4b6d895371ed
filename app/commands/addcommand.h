#ifndef ADDCOMMAND_H
#define ADDCOMMAND_H

#include "targetcommand.h"

// --add TARGET FILE: copies FILE in as the newest version; with --use the
// link leads to it in the same step.
class AddCommand : public TargetCommand
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "add",
        2,
        2,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::Use | CommandDeclaration::CheckAfterUse,
        QT_TRANSLATE_NOOP("CommandLine",
                          "       quillfen --add TARGET FILE [--use] [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --add TARGET FILE    copy FILE in as the newest version, under a dated name,\n"
            "                       and print that name; the link is not changed, unless\n"
            "                       --use points it to the version added in the same step\n")};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
    QStringList printed(const ActionResult &result) const override;
};

#endif // ADDCOMMAND_H
