#ifndef TOLINKCOMMAND_H
#define TOLINKCOMMAND_H

#include "targetcommand.h"

// --to-link TARGET: sets the plain file at the link's name aside as a version
// and puts a link to it in its place.
class ToLinkCommand : public TargetCommand
{
public:
    static constexpr CommandDeclaration Declared {
        "to-link",
        1,
        1,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine", "       quillfen --to-link TARGET [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --to-link TARGET     set the plain file at the link's name aside under a\n"
            "                       dated name and put a link to it in its place\n")};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
    QStringList printed(const ActionResult &result) const override { return {result.setAside}; }
};

#endif // TOLINKCOMMAND_H
