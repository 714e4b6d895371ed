#ifndef RECORDCOMMAND_H
#define RECORDCOMMAND_H

#include "targetcommand.h"

class QJsonArray;

// --record TARGET [VERSION...]: records the SHA-256 of versions.
class RecordCommand : public TargetCommand
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "record",
        1,
        -1,
        true,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine",
                          "       quillfen --record TARGET [VERSION...] [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --record TARGET [VERSION...]\n"
            "                       record the SHA-256 of the versions named (of every\n"
            "                       version without a record, where none is); --add records\n"
            "                       each version it adds\n")};
    using TargetCommand::TargetCommand;

    // The versions of a record or a verification, as lines or into json.
    static void printVerified(const QString &label,
                              const QVector<ActionResult::Verification> &verified,
                              QJsonArray *json);
    // The words for the progress of a hash.
    static QString hashing(const QString &done, const QString &total);

protected:
    ActionResult act(const QFileInfo &link) override;
    QStringList printed(const ActionResult &result) const override;
};

// --verify [TARGET [VERSION...]]: hashes versions again.
class VerifyCommand : public Command
{
public:
    static constexpr CommandDeclaration Declared {
        "verify",
        0,
        -1,
        false,
        CommandDeclaration::FirstTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine",
                          "       quillfen --verify [TARGET [VERSION...]] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --verify [TARGET [VERSION...]]\n"
            "                       hash the versions again: same, changed or unrecorded;\n"
            "                       exit status 1 where one changed. A pick of a version\n"
            "                       that changed is refused unless --force is given\n")};
    using Command::Command;

    int run() override;

private:
    // Verifies the versions named of link; the exit status.
    int verify(const QFileInfo &link, const QStringList &versions, QJsonArray *all);
};

#endif // RECORDCOMMAND_H
