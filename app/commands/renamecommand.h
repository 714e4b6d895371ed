#ifndef RENAMECOMMAND_H
#define RENAMECOMMAND_H

#include "targetcommand.h"

// --rename TARGET VERSION NEWNAME; the link follows the version in use.
class RenameCommand : public TargetCommand
{
public:
    static constexpr CommandSpec Spec {
        "rename", 3, 3, true, CommandSpec::FirstTarget, CommandSpec::NoSwitch};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
};

#endif // RENAMECOMMAND_H
