#ifndef APPLYCOMMAND_H
#define APPLYCOMMAND_H

#include "targetcommand.h"
#include "wantedstate.h"

// --apply FILE: brings the target a JSON document names to the state it
// wants, as one action ("-": standard input), and tells what changed.
class ApplyCommand : public TargetCommand
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "apply",
        1,
        1,
        true,
        CommandDeclaration::InDocument,
        CommandDeclaration::Check,
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "       quillfen --apply FILE [--check COMMAND] [--force] [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --apply FILE         bring one target to the state a JSON object in FILE\n"
            "                       wants (\"-\" reads standard input), as one action: its\n"
            "                       link, a version brought in, versions moved to the\n"
            "                       trash, following, keep marks and a clean-up\n")};
    using TargetCommand::TargetCommand;

    int run() override;

    // A document read: the target and its wanted state, or why it is none.
    struct Document
    {
        QString target;
        WantedState wanted;
        QString problem;
    };
    static Document parsed(const QByteArray &text);

protected:
    ActionResult act(const QFileInfo &link) override;

private:
    // Why the object holds a key of no part, or a value of another kind.
    static QString partsProblem(const QJsonObject &object);
    static WantedState wantedIn(const QJsonObject &object);
    // Why the parts, each well formed, make no state to bring about.
    static QString meaningProblem(const Document &document);
    QByteArray readFile();
    int refuse(const QString &why);
    // What a switch whose check failed left changed besides the link.
    ActionResult afterCheck(ActionResult checked);
    int answer(const ActionResult &result);
    QJsonObject answerJson(const ActionResult &result, int status) const;
    // One line for each change, as --import prints them.
    QStringList changeLines(const ActionResult &result) const;
    static QString changeText(const ActionResult::Step &step);

    WantedState wanted;
    AppliedState applied;
    QString linkPath;
    QString readError;
};

#endif // APPLYCOMMAND_H
