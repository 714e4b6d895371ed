#ifndef HELPCOMMAND_H
#define HELPCOMMAND_H

#include "command.h"

// --help, -h: the usage and what each command does.
class HelpCommand : public Command
{
public:
    static constexpr CommandSpec Spec {
        "help", 0, -1, false, CommandSpec::Answer, CommandSpec::NoSwitch, nullptr, nullptr};
    using Command::Command;

    int run() override;
};

// --version
class VersionCommand : public Command
{
public:
    static constexpr CommandSpec Spec {
        "version", 0, -1, false, CommandSpec::Answer, CommandSpec::NoSwitch, nullptr, nullptr};
    using Command::Command;

    int run() override;
};

#endif // HELPCOMMAND_H
