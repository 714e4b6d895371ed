#ifndef EXPORTCOMMAND_H
#define EXPORTCOMMAND_H

#include "command.h"

#include <QJsonObject>

class ActionResult;
class VersionActions;

// --export [TARGET...]: every target's state as JSON.
class ExportCommand : public Command
{
public:
    static constexpr CommandDeclaration Declared {
        "export",
        0,
        -1,
        false,
        CommandDeclaration::EveryTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine", "       quillfen --export [TARGET...]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --export [TARGET...] every target's state as JSON: folder, link name, version\n"
            "                       in use, whether it follows, the versions kept\n")};
    using Command::Command;

    int run() override;
};

// --import FILE: applies such a state ("-": standard input).
class ImportCommand : public Command
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    static constexpr CommandDeclaration Declared {
        "import",
        1,
        1,
        true,
        CommandDeclaration::NoTarget,
        CommandDeclaration::NoSwitch,
        QT_TRANSLATE_NOOP("CommandLine", "       quillfen --import FILE [--dry-run] [--json]\n"),
        QT_TRANSLATE_NOOP(
            "CommandLine",
            "  --import FILE        apply such a file (\"-\" reads standard input): point\n"
            "                       each link, set following and keep marks\n")};
    using Command::Command;

    int run() override;

private:
    // The export's document, or why it is none.
    QString read(QJsonObject *document) const;
    // Why an export (as parsed) cannot be applied, or empty.
    static QString importProblem(const QJsonObject &document);
    // The first field of an export's entry whose value is of another kind
    // than --export writes, or empty.
    static QString oddlyTyped(const QJsonObject &entry);
    // Applies one entry of the export; its answer in JSON.
    QJsonObject apply(const QJsonObject &entry);
    void applyTo(const QFileInfo &link, const QJsonObject &entry, QStringList *problems);
    // Marks exactly the versions the entry keeps.
    void applyKept(VersionActions *actions, const QJsonObject &entry, QStringList *problems);
    // Notes what one action of an entry came to: done, in the words done;
    // its refusal among the problems, where they are given.
    void told(const ActionResult &result, const QString &done, QStringList *problems);

    QString linkPath; // of the entry being applied
    QStringList lines;
    bool anyChanged = false;
    bool anyProblem = false;
};

#endif // EXPORTCOMMAND_H
