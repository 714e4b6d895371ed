/*
 * Declares --follow and --hold as a pair. HoldCommand keeps FollowCommand's act, printed and
 * addFields and overrides only follows(). Both therefore go through VersionActions::follow, with
 * true for --follow and false for --hold.
 */
#ifndef FOLLOWCOMMAND_H
#define FOLLOWCOMMAND_H

#include "targetcommand.h"

// --follow TARGET: the link leads to the newest version, now and as new ones
// are written.
class FollowCommand : public TargetCommand
{
public:
    static constexpr CommandDeclaration Declared {
        "follow",
        1,
        1,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::Check,
        QT_TRANSLATE_NOOP("CommandLine",
                          "       quillfen --follow TARGET | --hold TARGET [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --follow TARGET      point the link to the newest version now and to each\n"
            "                       newer one once it is written whole; --set, --previous,\n"
            "                       --to-link and a pick in the window end it\n")};
    using TargetCommand::TargetCommand;

protected:
    // The one difference between the two commands. act passes it to follow, and printed shows the
    // version only when following succeeded.
    virtual bool follows() const { return true; }
    ActionResult act(const QFileInfo &link) override;
    QStringList printed(const ActionResult &result) const override;
    void addFields(QJsonObject *answer, const ActionResult &result) const override;
};

// --hold TARGET: ends following; the link stays where it is.
class HoldCommand : public FollowCommand
{
public:
    // Its usage line is nullptr because the synopsis of --follow already names --hold.
    static constexpr CommandDeclaration Declared {
        "hold",
        1,
        1,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        nullptr,
        QT_TRANSLATE_NOOP("CommandLine",
                          "  --hold TARGET        end following: the link stays where it is\n")};
    using FollowCommand::FollowCommand;

protected:
    // Makes act end following, and makes printed give an empty line.
    bool follows() const override { return false; }
};

#endif // FOLLOWCOMMAND_H
