/*
 * Declares --trash and --prune, each with a declaration that holds its name, usage line and help
 * text and takes its first operand as the target. PruneCommand inherits TrashCommand's printed
 * names and JSON fields, so both answers list trashed and kept versions alike. It overrides run to
 * check KEEP before reading the folder, and act to clean up down to KEEP instead of trashing one
 * name.
 */
#ifndef TRASHCOMMAND_H
#define TRASHCOMMAND_H

#include "targetcommand.h"

// --trash TARGET VERSION: moves the version to the trash, unless it is in
// use or kept.
class TrashCommand : public TargetCommand
{
public:
    static constexpr CommandDeclaration Declared {
        "trash",
        2,
        2,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine",
                          "       quillfen --trash TARGET VERSION [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --trash TARGET VERSION\n"
            "                       move VERSION to the trash, unless it is the one in use\n")};
    using TargetCommand::TargetCommand;

protected:
    ActionResult act(const QFileInfo &link) override;
    // Only the names moved are printed in text; kept versions and their reasons show in the JSON
    // answer alone.
    QStringList printed(const ActionResult &result) const override { return result.trashed; }
    void addFields(QJsonObject *answer, const ActionResult &result) const override;
};

// --prune TARGET KEEP: moves all versions but the newest KEEP to the trash.
class PruneCommand : public TrashCommand
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "prune",
        2,
        2,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine",
                          "       quillfen --prune TARGET KEEP [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --prune TARGET KEEP  move all versions but the newest KEEP to the trash, never\n"
            "                       the one in use or one kept, and print each name moved\n")};
    using TrashCommand::TrashCommand;

    int run() override;

protected:
    ActionResult act(const QFileInfo &link) override;

private:
    // Set by run from the second operand before act reads it, so act relies on run having parsed
    // it first.
    int keep = 0;
};

#endif // TRASHCOMMAND_H
