#ifndef DOCTORCOMMAND_H
#define DOCTORCOMMAND_H

#include "command.h"
#include "doctor.h"

#include <QPair>

// --doctor [TARGET...]: each problem of the targets and the configuration,
// with the command that mends it. Changes nothing.
class DoctorCommand : public Command
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "doctor",
        0,
        -1,
        false,
        CommandDeclaration::EveryTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine", "       quillfen --doctor [TARGET...] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --doctor [TARGET...] check each target (all where none is named) and print\n"
            "                       each problem with the command that mends it; exit\n"
            "                       status 1 where there is one. Changes nothing\n")};
    using Command::Command;

    int run() override;

private:
    using Found = QVector<QPair<QString, Doctor::Finding>>;
    // The configuration's lines that name no usable target, or that no one
    // reads.
    Found configurationProblems() const;
    void tell(const Found &found);
};

#endif // DOCTORCOMMAND_H
