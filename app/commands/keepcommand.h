/*
 * Declares keep and unkeep, which share one action and differ only in keeps(). UnkeepCommand
 * returns false there, so KeepCommand's act and addFields do the opposite. Both take exactly two
 * operands, the target and then the version. Unkeep has no usage line of its own because keep's
 * line covers both.
 */
#ifndef KEEPCOMMAND_H
#define KEEPCOMMAND_H

#include "targetcommand.h"

// --keep TARGET VERSION: no clean-up moves the version to the trash.
class KeepCommand : public TargetCommand
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "keep",
        2,
        2,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine",
                          "       quillfen --keep TARGET VERSION | --unkeep TARGET VERSION "
                          "[--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --keep TARGET VERSION\n"
            "                       keep VERSION: no clean-up moves it to the trash\n")};
    using TargetCommand::TargetCommand;

protected:
    // Read by both act and addFields, so this is the one member a subclass overrides to turn
    // marking into unmarking.
    virtual bool keeps() const { return true; }
    ActionResult act(const QFileInfo &link) override;
    void addFields(QJsonObject *answer, const ActionResult &result) const override;
};

// --unkeep TARGET VERSION: removes that mark.
class UnkeepCommand : public KeepCommand
{
public:
    static constexpr CommandDeclaration Declared {
        "unkeep",
        2,
        2,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        nullptr,
        QT_TRANSLATE_NOOP("CommandLine",
                          "  --unkeep TARGET VERSION\n"
                          "                       remove that mark\n")};
    using KeepCommand::KeepCommand;

protected:
    bool keeps() const override { return false; }
};

#endif // KEEPCOMMAND_H
