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

// The commands of the command line, each by the Spec it declares: what the
// reader of the words looks names up in, and what the runner makes.
template<typename... Commands>
struct CommandList
{
    static const QVector<const CommandSpec *> &specs()
    {
        static const QVector<const CommandSpec *> all {&Commands::Spec...};
        return all;
    }

    static const CommandSpec *find(const QString &name)
    {
        for (const CommandSpec *spec : specs()) {
            if (name == QLatin1String(spec->name))
                return spec;
        }
        return nullptr;
    }

    // The command spec declares, working with the rest.
    template<typename... Arguments>
    static std::unique_ptr<Command> create(const CommandSpec *spec, Arguments &...rest)
    {
        std::unique_ptr<Command> made;
        ((spec == &Commands::Spec ? made.reset(new Commands(rest...)) : void()), ...);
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
