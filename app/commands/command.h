#ifndef COMMAND_H
#define COMMAND_H

#include "commanddeclaration.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

class CommandLine;
class ConfiguredTarget;
class Output;
class QFileInfo;
class VersionListing;

// One command of the command line. Each declares itself in a constant
// CommandDeclaration named Declared; the words were checked against it before it runs.
// The base resolves the targets the operands name, by the same rules for
// every command, and says why where it cannot.
class Command
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    Command(const CommandLine &line, Output &out, QVector<ConfiguredTarget> &targets);
    virtual ~Command() = default;

    // The exit status, after the answer and every complaint are out.
    virtual int run() = 0;

protected:
    // The target operand names (a configured one, or an absolute link path,
    // which joins the targets), or -1 after saying why.
    int targetIndex(const QString &operand);
    // Reads the folder of the target the first operand names: Done, or the
    // exit status after saying why not.
    int readTarget(VersionListing *listing);
    // The link of that target, in a folder that can be read: Done, or the
    // exit status after saying why not.
    int actionTarget(QFileInfo *link);
    // The links the operands name (every usable target where none), or
    // false after saying why.
    bool namedTargets(const QStringList &operands, QVector<QFileInfo> *links);
    // Whether the listing's folder could be read; says why not.
    bool readable(const VersionListing &listing);

    const CommandLine &line;
    Output &out;
    QVector<ConfiguredTarget> &targets;
};

#endif // COMMAND_H
