#ifndef COMMANDREGISTRY_H
#define COMMANDREGISTRY_H

#include "addcommand.h"
#include "applycommand.h"
#include "doctorcommand.h"
#include "exportcommand.h"
#include "followcommand.h"
#include "helpcommand.h"
#include "historycommand.h"
#include "keepcommand.h"
#include "listcommand.h"
#include "recordcommand.h"
#include "renamecommand.h"
#include "runcommand.h"
#include "setcommand.h"
#include "tolinkcommand.h"
#include "trashcommand.h"
#include "watchcommand.h"

#include <QString>
#include <QVector>

#include <memory>

// The commands of the command line, each by the Declared it declares: what the
// reader of the words looks names up in, and what the runner makes.
template<typename... Commands>
struct CommandList
{
    static const QVector<const CommandDeclaration *> &declarations()
    {
        static const QVector<const CommandDeclaration *> all {&Commands::Declared...};
        return all;
    }

    static const CommandDeclaration *find(const QString &name)
    {
        for (const CommandDeclaration *declared : declarations()) {
            if (name == QLatin1String(declared->name))
                return declared;
        }
        return nullptr;
    }

    // The command of that declaration, working with the rest.
    template<typename... Arguments>
    static std::unique_ptr<Command> create(const CommandDeclaration *declared, Arguments &...rest)
    {
        std::unique_ptr<Command> made;
        ((declared == &Commands::Declared ? made.reset(new Commands(rest...)) : void()), ...);
        return made;
    }
};

// Every command, once. A new one is its file pair, a line here, and its
// texts: the usage and help, the list without a display, the completions.
using CommandRegistry
    = CommandList<ListCommand, SetCommand, ToLinkCommand, RenameCommand, PreviousCommand,
                  HistoryCommand, AddCommand, TrashCommand, PruneCommand, FollowCommand,
                  HoldCommand, KeepCommand, UnkeepCommand, WatchCommand, ExportCommand,
                  ImportCommand, ApplyCommand, RecordCommand, VerifyCommand, RunCommand,
                  DoctorCommand, HelpCommand, VersionCommand>;

#endif // COMMANDREGISTRY_H
