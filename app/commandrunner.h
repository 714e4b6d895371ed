#ifndef COMMANDRUNNER_H
#define COMMANDRUNNER_H

#include "commandline.h"
#include "configstore.h"
#include "configuredtarget.h"
#include "output.h"

#include <QCoreApplication>

// Carries out a command of the command line on the configured targets, with
// the same rules and guarantees as the window, and tells the result as a
// script wants it: what was asked on standard output, every problem on
// standard error, and the exit status.
class CommandRunner
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    explicit CommandRunner(const CommandLine &line);

    // Needs an application object (for the translation) and the
    // configuration read.
    int run();
    // Says that the configuration named cannot be read, and why.
    int refuseConfiguration(ConfigStore::FileProblem unread, const QString &fileName);

    // A time in milliseconds since the epoch, in ISO 8601 UTC with
    // milliseconds, as QDateTime writes it.
    static QByteArray isoTime(qint64 msecs) { return Output::isoTime(msecs); }

private:
    int runCommand();

    CommandLine line;
    Output out;
    QVector<ConfiguredTarget> targets;
};

#endif // COMMANDRUNNER_H
