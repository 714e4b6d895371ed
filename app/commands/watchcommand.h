#ifndef WATCHCOMMAND_H
#define WATCHCOMMAND_H

#include "command.h"

class ActionResult;

// --watch [TARGET...]: until stopped, moves the link of each following target
// to each new version, one line per change.
class WatchCommand : public Command
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandSpec Spec {
        "watch", 0, -1, false, CommandSpec::EveryTarget, CommandSpec::NoSwitch};
    using Command::Command;

    int run() override;

private:
    void tell(const QString &linkPath, const ActionResult &result);
};

#endif // WATCHCOMMAND_H
