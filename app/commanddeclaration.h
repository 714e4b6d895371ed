#ifndef COMMANDDECLARATION_H
#define COMMANDDECLARATION_H

#include <QtGlobal>

// What one command of the command line is, as the reader of the words and
// the runner both need it: declared once, beside the command's code, and
// listed once in commandregistry.h.
struct CommandDeclaration
{
    // The switches a command takes besides --json and --force, which every
    // command takes. --dry-run goes with every command that changes the disk.
    enum Switch : unsigned {
        NoSwitch = 0,
        Use = 1, // --use
        Check = 2, // --check and --check-timeout
        CheckAfterUse = 4, // --check, where --use is given too
        Null = 8, // --null, without --json
    };
    // What the operands name, which tells whether the configuration is needed.
    enum Targets {
        FirstTarget, // the first operand, where there is one
        EveryTarget, // every operand
        NoTarget, // none that the configuration names
        InDocument, // the one the document read names: the configuration is read
        Answer, // nothing: help and the version, answered whatever else is asked
    };

    const char *name; // as the switch without its dashes: "set" for --set
    int fewest; // operands
    int most; // -1: any number
    bool changes; // changes the disk, and so takes --dry-run
    Targets targets;
    unsigned switches;
    // Its line in the usage, and its entry in the help (both translated in
    // CommandLine's context); no usage line where it shares one with the
    // command before it.
    const char *usage;
    const char *help;

    bool takes(Switch wanted) const { return (switches & wanted) != 0; }
};

#endif // COMMANDDECLARATION_H
