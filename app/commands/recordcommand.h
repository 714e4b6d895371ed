#ifndef RECORDCOMMAND_H
#define RECORDCOMMAND_H

#include "targetcommand.h"

class QJsonArray;

// --record TARGET [VERSION...]: records the SHA-256 of versions.
class RecordCommand : public TargetCommand
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandSpec Spec {
        "record", 1, -1, true, CommandSpec::FirstTarget, CommandSpec::NoSwitch};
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
    void addFields(QJsonObject *answer, const ActionResult &result) const override;
    QStringList planned(const ActionResult &result) const override;
};

// --verify [TARGET [VERSION...]]: hashes versions again.
class VerifyCommand : public Command
{
public:
    static constexpr CommandSpec Spec {
        "verify", 0, -1, false, CommandSpec::FirstTarget, CommandSpec::NoSwitch};
    using Command::Command;

    int run() override;

private:
    // Verifies the versions named of link; the exit status.
    int verify(const QFileInfo &link, const QStringList &versions, QJsonArray *all);
};

#endif // RECORDCOMMAND_H
