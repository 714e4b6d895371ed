/*
 * Declares history, which takes zero or one operand, the first read as a target, and no switch.
 * Its usage lines live in the CommandLine translation context, while its messages use
 * CommandRunner's.
 */
#ifndef HISTORYCOMMAND_H
#define HISTORYCOMMAND_H

#include "command.h"

// --history [TARGET]: the recorded changes of the links, newest last.
class HistoryCommand : public Command
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "history",
        0,
        1,
        false,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine", "       quillfen --history [TARGET] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --history [TARGET]   the recorded changes of the links, newest last\n")};
    using Command::Command;

    int run() override;
};

#endif // HISTORYCOMMAND_H
