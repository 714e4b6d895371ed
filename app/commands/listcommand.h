#ifndef LISTCOMMAND_H
#define LISTCOMMAND_H

#include "command.h"

#include <QJsonObject>

// --list: the targets, numbered, with what each link leads to; with a target,
// its versions, newest first.
class ListCommand : public Command
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "list",
        0,
        1,
        false,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::Null,
        QT_TRANSLATE_NOOP("CommandLine", "       quillfen --list [TARGET] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --list [TARGET]      the targets, numbered, with the version each link points\n"
            "                       to; with TARGET its versions, newest first, the current\n"
            "                       one marked \"* \"\n")};
    using Command::Command;

    int run() override;

private:
    int listTargets();
    // A configured target that cannot be used, as a line or in JSON.
    void listRefused(int number, QJsonArray *all);
    QJsonObject targetJson(int number, const VersionListing &listing) const;
    int listVersions();
    // What the target's link leads to, for the list of targets.
    QString stateOf(const VersionListing &listing) const;
};

#endif // LISTCOMMAND_H
