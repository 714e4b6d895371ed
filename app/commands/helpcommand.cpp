/*
 * --help and --version print the help text or the program's version, as plain text or, with
 * --json, as one JSON object. Both always return Done.
 */
#include "helpcommand.h"
#include "commandline.h"
#include "output.h"

#include <QJsonObject>

int HelpCommand::run()
{
    if (line.json)
        out.printJson(QJsonObject {{QStringLiteral("help"), CommandLine::help()}});
    else
        Output::print(CommandLine::help());
    return Output::Done;
}

int VersionCommand::run()
{
    if (line.json)
        out.printJson(QJsonObject {{QStringLiteral("version"), QStringLiteral(QUILLFEN_VERSION)}});
    else
        Output::print(QStringLiteral("quillfen " QUILLFEN_VERSION "\n"));
    return Output::Done;
}
