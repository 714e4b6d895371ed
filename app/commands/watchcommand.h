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
    static constexpr CommandDeclaration Declared {
        "watch",
        0,
        -1,
        false,
        CommandDeclaration::EveryTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine", "       quillfen --watch [TARGET...] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --watch [TARGET...]  run until stopped (SIGINT, SIGTERM), moving the link of\n"
            "                       each following target (all when none is named) to each\n"
            "                       new version, one line per change\n")};
    using Command::Command;

    int run() override;

private:
    void tell(const QString &linkPath, const ActionResult &result);
};

#endif // WATCHCOMMAND_H
