#ifndef SETCOMMAND_H
#define SETCOMMAND_H

#include "targetcommand.h"

// --set TARGET VERSION: points the link to the version.
class SetCommand : public TargetCommand
{
public:
    static constexpr CommandSpec Spec {
        "set", 2, 2, true, CommandSpec::FirstTarget, CommandSpec::Check};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
};

// --previous TARGET: points the link back to where it led before.
class PreviousCommand : public TargetCommand
{
public:
    static constexpr CommandSpec Spec {"previous",        1, 1, true, CommandSpec::FirstTarget,
                                       CommandSpec::Check};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
    QStringList printed(const ActionResult &result) const override;
};

#endif // SETCOMMAND_H
