/*
 * Declares the help and version commands, which answer about the program rather than a target.
 * Neither needs an operand, neither takes a switch, and both leave their usage text fields null.
 */
#ifndef HELPCOMMAND_H
#define HELPCOMMAND_H

#include "command.h"

// --help, -h: the usage and what each command does.
class HelpCommand : public Command
{
public:
    static constexpr CommandDeclaration Declared {
        "help",  0,      -1, false, CommandDeclaration::Answer, CommandDeclaration::NoSwitch,
        nullptr, nullptr};
    using Command::Command;

    int run() override;
};

// --version
class VersionCommand : public Command
{
public:
    static constexpr CommandDeclaration Declared {
        "version", 0,      -1, false, CommandDeclaration::Answer, CommandDeclaration::NoSwitch,
        nullptr,   nullptr};
    using Command::Command;

    int run() override;
};

#endif // HELPCOMMAND_H
