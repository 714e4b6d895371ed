/*
 * Reads the program's words once, before any application object exists, into CommandLine's public
 * fields, and later answers questions about them. The constructor walks the words and hands each
 * dash word to readOption, which passes it to the reader for Qt's options, single-dash options,
 * valued switches, flags or a command name; each reader returns how many following words it used.
 * checkSwitches and checkOperands then judge the whole. Every reader reports trouble through note,
 * so the first problem found is the one told, with offending naming its word. The other methods
 * use these fields to decide on the window, the display, the configuration, usage and help.
 */
#include "commandline.h"
#include "commandregistry.h"
#include "switchcheck.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Qt's options that take the next argument, as QGuiApplication and
// QApplication read them (with one dash or two).
const char *const QtValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowtitle",
    "title",
    "qwindowicon",
    "icon",
    "display",
    "name",
    "style",
    "stylesheet",
    "session",
    "fn",
    "font",
    "bg",
    "background",
    "fg",
    "foreground",
    "btn",
    "button",
    "visual",
    "ncols",
    "cmap",
    "im",
    "inputstyle",
    "qmljsdebugger",
};
// Qt's options without a value.
const char *const QtFlagOptions[] = {
    "reverse", "widgetcount", "testability", "nograb", "dograb", "sync", "qwindowalwaysontop",
};

// The options that only switch something on.
const struct
{
    const char *name;
    // A pointer to the bool member the flag sets; readFlag writes through it with this->*on, and
    // optionNames lists the row too, so a new flag needs only a row here and its field.
    bool CommandLine::*on;
} Flags[] = {{"dry-run", &CommandLine::dryRun},
             {"json", &CommandLine::json},
             {"force", &CommandLine::force},
             {"use", &CommandLine::use},
             {"null", &CommandLine::null}};

// The options that take a value, joined by "=" or as the next word.
const char *const ValueSwitches[] = {"check", "check-timeout"};

// An absolute link path, not the chooser's DIR:NAME of a configured target
// (a folder that is there, a colon, a name), which only the configuration
// resolves.
bool isLinkPath(const QString &operand)
{
    // Only the last colon counts. "/usr/bin/tool" has none and is a link path; "/srv/apps:app.exe"
    // is DIR:NAME where /srv/apps is a folder, but a link path where it is not; "/srv/a:b/c" has a
    // slash after the colon and is a link path either way.
    const int colon = operand.lastIndexOf(QLatin1Char(':'));
    return QDir::isAbsolutePath(operand)
        && (colon < 0 || operand.indexOf(QLatin1Char('/'), colon) >= 0
            || !QFileInfo(operand.left(colon)).isDir());
}

// Compares whole names exactly, so "plat" never matches "platform"; first and last bound the array
// as std::begin and std::end give them.
bool isOneOf(const QString &name, const char *const *first, const char *const *last)
{
    for (const char *const *option = first; option != last; ++option) {
        if (name == QLatin1String(*option))
            return true;
    }
    return false;
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    bool onlyOperands = false;
    // Starts at 1 to pass over the program's name; i then advances by the extra words each option
    // reader used, so a value taken from the next word is never read again as an operand or
    // option.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        // A lone "-" counts as an operand, as --apply reads it as standard input, and so does
        // every word after "--".
        if (onlyOperands || word == QLatin1String("-") || !word.startsWith(QLatin1Char('-'))) {
            // Words before a command are dropped, as the window always did.
            if (command)
                operands << word;
        } else if (word == QLatin1String("--")) {
            // From here on even "--set" or a second "--" is an operand.
            onlyOperands = true;
        } else {
            i += readOption(arguments, i);
        }
    }
    // The order only decides which problem is told: those seen while reading come first, then
    // those of the switches, then the operand count, since note keeps the first.
    checkSwitches();
    checkOperands();
}

int CommandLine::readOption(const QStringList &arguments, int i)
{
    const QString &word = arguments.at(i);
    const QString *next = i + 1 < arguments.size() ? &arguments.at(i + 1) : nullptr;
    const bool twoDashes = word.startsWith(QLatin1String("--"));
    const int equals = word.indexOf(QLatin1Char('='));
    const int start = twoDashes ? 2 : 1;
    // The name lies between the dashes and any "=": "--check=ls" gives "check", "-platform" gives
    // "platform", "--json=1" gives "json".
    const QString name = word.mid(start, equals < 0 ? -1 : equals - start);
    // Qt's options are tried before anything else, with one dash or two, so "--style" is never an
    // unknown option and its value word is skipped.
    if (isOneOf(name, std::begin(QtValueOptions), std::end(QtValueOptions))
        || isOneOf(name, std::begin(QtFlagOptions), std::end(QtFlagOptions)))
        return readQtOption(name, word, next);
    if (!twoDashes)
        return readSingleDash(word, next);
    if (isOneOf(name, std::begin(ValueSwitches), std::end(ValueSwitches)))
        return readValueSwitch(name, word, next);
    // A flag or command written with "=" is neither: "--json=1" and "--set=x" both end as
    // UnknownOption.
    if (equals < 0 && readFlag(name))
        return 0;
    const CommandDeclaration *found = equals < 0 ? CommandRegistry::find(name) : nullptr;
    if (found)
        take(found, word);
    else
        note(UnknownOption, word);
    return 0;
}

int CommandLine::readQtOption(const QString &name, const QString &word, const QString *next)
{
    if (isOneOf(name, std::begin(QtFlagOptions), std::end(QtFlagOptions)))
        return 0;
    const int equals = word.indexOf(QLatin1Char('='));
    // The value follows "=" or is the next word whatever it looks like; "-platform offscreen" sets
    // platform and returns 1, so the constructor skips "offscreen".
    const QString value = equals >= 0 ? word.mid(equals + 1) : next ? *next : QString();
    if (name == QLatin1String("platform"))
        platform = value;
    return equals < 0 && next ? 1 : 0;
}

int CommandLine::readSingleDash(const QString &word, const QString *next)
{
    // -h goes through take like the help command, so it too is answered whatever else is asked.
    if (word == QLatin1String("-h")) {
        take(CommandRegistry::find(QStringLiteral("help")), word);
    } else if (word == QLatin1String("-e")) {
        untranslated = true;
    } else if (word == QLatin1String("-c") || word == QLatin1String("-config")) {
        // The configuration file; a word of options is none.
        const bool valued = next && !next->startsWith(QLatin1Char('-'));
        // "-c --list" records "-c" with an empty value and leaves "--list" to be read as the
        // command.
        valueOptions.append({word, valued ? *next : QString()});
        return valued ? 1 : 0;
    }
    return 0; // other single-dash options are ignored
}

int CommandLine::readValueSwitch(const QString &name, const QString &word, const QString *next)
{
    const int equals = word.indexOf(QLatin1Char('='));
    // Unlike -c, the next word is the value even where it starts with a dash.
    const QString value = equals >= 0 ? word.mid(equals + 1) : next ? *next : QString();
    // With no "=" and no next word the value is empty and MissingOperand is noted; for
    // --check-timeout that note comes first, so the empty number's BadTimeout below is not the one
    // told.
    if (equals < 0 && !next)
        note(MissingOperand, word);
    if (name == QLatin1String("check")) {
        check = value;
        checkGiven = true;
    } else {
        checkTimeoutText = value;
        bool number = false;
        // The whole text must be a base-10 number within 1 to MaxTimeoutSecs: "60" passes, "1.5"
        // and "0x3c" fail, "0" is out of range; offending then holds the text given, which
        // problemText shows.
        checkTimeout = value.toInt(&number, 10);
        if (!number || checkTimeout < 1 || checkTimeout > SwitchCheck::MaxTimeoutSecs)
            note(BadTimeout, value);
    }
    return equals < 0 && next ? 1 : 0;
}

bool CommandLine::readFlag(const QString &name)
{
    for (const auto &flag : Flags) {
        if (name == QLatin1String(flag.name)) {
            this->*flag.on = true;
            return true;
        }
    }
    return false;
}

QStringList CommandLine::optionNames()
{
    // Lists what readOption takes as ours, with its dashes: the single-dash options, the valued
    // switches, the flags and every declared command, but none of Qt's options.
    QStringList names {QStringLiteral("-h"), QStringLiteral("-e"), QStringLiteral("-c"),
                       QStringLiteral("-config")};
    for (const char *name : ValueSwitches)
        names << QStringLiteral("--") + QLatin1String(name);
    for (const auto &flag : Flags)
        names << QStringLiteral("--") + QLatin1String(flag.name);
    for (const CommandDeclaration *declared : CommandRegistry::declarations())
        names << QStringLiteral("--") + QLatin1String(declared->name);
    return names;
}

void CommandLine::take(const CommandDeclaration *found, const QString &word)
{
    // Help and the version are answered whatever else is asked.
    if (answersAlone())
        return;
    // An Answer command replaces any command read before it, and the guard above ignores every
    // command word after it: "--set app.exe --version" answers the version.
    if (found->targets == CommandDeclaration::Answer) {
        command = found;
        return;
    }
    // A second command word is refused; the first stays the command.
    if (command) {
        note(TwoCommands, word);
        return;
    }
    // offending is set although no problem exists yet, so a later MissingOperand names the
    // command: "--add app.exe" alone tells "--add: an argument is missing".
    command = found;
    // The word a later problem of the command names; an earlier problem
    // keeps its own.
    if (problem == NoProblem)
        offending = word;
}

void CommandLine::note(Problem found)
{
    if (problem == NoProblem)
        problem = found;
}

void CommandLine::note(Problem found, const QString &word)
{
    // The word is replaced only while no problem stands, so it stays with the problem kept.
    if (problem == NoProblem)
        offending = word;
    note(found);
}

void CommandLine::checkSwitches()
{
    // Help and the version skip these checks; checkOperands clears their problems anyway.
    if (answersAlone())
        return;
    const auto takes
        = [this](CommandDeclaration::Switch wanted) { return command && command->takes(wanted); };
    if (dryRun && !changes())
        note(DryRunAlone);
    if (use && !takes(CommandDeclaration::Use))
        note(UseAlone);
    // --check is accepted where the command takes Check, or takes CheckAfterUse and --use was
    // given: --add with --check but no --use is CheckAlone.
    const bool switches
        = takes(CommandDeclaration::Check) || (takes(CommandDeclaration::CheckAfterUse) && use);
    // --check-timeout without --check is refused as well, even where the command takes --check:
    // "--set app.exe v --check-timeout 5" is CheckAlone.
    if ((checkGiven || !checkTimeoutText.isEmpty()) && (!switches || !checkGiven))
        note(CheckAlone);
    // --null needs a command that takes it and no --json.
    if (null && (!takes(CommandDeclaration::Null) || json))
        note(NullAlone);
}

void CommandLine::checkOperands()
{
    if (answersAlone()) {
        // Problems from reading and from the switches are erased, so help and the version are
        // answered even beside an unknown option or a second command.
        problem = NoProblem;
        return;
    }
    // With no command the window opens; operands are then empty, as operands are only kept once a
    // command was read.
    if (!command)
        return;
    // A most of -1 lets any number above fewest through.
    if (operands.size() < command->fewest)
        note(MissingOperand);
    else if (command->most >= 0 && operands.size() > command->most)
        note(ExtraOperand);
}

ConfigStore CommandLine::options() const
{
    ConfigStore store;
    // -e goes in first, then each -c or -config in the order given, with an empty value where none
    // followed.
    if (untranslated)
        store.add(QStringLiteral("-e"), QString(), QString());
    for (const auto &option : valueOptions)
        store.add(option.first, option.second, option.second);
    return store;
}

bool CommandLine::needsConfiguration(bool named) const
{
    // A file named by -c or -config is read even where the operands would need none.
    if (problem != NoProblem || opensWindow() || answersAlone())
        return false;
    return named || !targetNeedsNoConfiguration();
}

bool CommandLine::targetNeedsNoConfiguration() const
{
    if (!command)
        return false;
    switch (command->targets) {
    case CommandDeclaration::NoTarget:
        // An import names each link by its absolute path.
        return true;
    case CommandDeclaration::InDocument:
        return false;
    // Every operand must be a link path; a single configured name among them, or no operand at
    // all, needs the configuration.
    case CommandDeclaration::EveryTarget:
        for (const QString &operand : operands) {
            if (!isLinkPath(operand))
                return false;
        }
        return !operands.isEmpty();
    // FirstTarget and the rest look only at the first operand: "--set /usr/bin/tool v" needs none,
    // "--set app.exe v" does.
    default:
        return !operands.isEmpty() && isLinkPath(operands.first());
    }
}

bool CommandLine::displayAvailable(const QProcessEnvironment &environment) const
{
    // The -platform option wins over QT_QPA_PLATFORM.
    QString chosen = platform;
    if (chosen.isEmpty())
        chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(chosen);
    return true;
#else
    // With neither given, the X server is assumed, so only DISPLAY is looked at.
    if (chosen.isEmpty())
        chosen = QStringLiteral("xcb");
    // A list of platforms is tried in order; each may carry ":options".
    for (const QString &candidate : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the name before the first colon counts. With "wayland;xcb" and only DISPLAY set,
        // wayland fails and xcb succeeds; any platform other than these two returns true at once,
        // and a list like ";" has no candidate and gives false.
        const QString name = candidate.section(QLatin1Char(':'), 0, 0);
        if (name == QLatin1String("xcb")) {
            if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
                return true;
        } else {
            return true; // offscreen, vnc, eglfs and the like need no display server
        }
    }
    return false;
#endif
}

QString CommandLine::problemText() const
{
    // For BadTimeout offending holds the value given, not the switch; CheckAlone, UseAlone,
    // NullAlone and DryRunAlone name no word.
    switch (problem) {
    case UnknownOption:
        return tr("unknown option %1").arg(offending);
    case TwoCommands:
        return tr("%1: only one command at a time").arg(offending);
    case MissingOperand:
        return tr("%1: an argument is missing").arg(offending);
    case ExtraOperand:
        return tr("%1: too many arguments").arg(offending);
    case CheckAlone:
        return tr("--check goes only with --set, --previous, --follow, --add --use or --apply, "
                  "and --check-timeout only with --check");
    case BadTimeout:
        return tr("--check-timeout takes a number of seconds from 1 to %1, not %2")
            .arg(QString::number(SwitchCheck::MaxTimeoutSecs), offending);
    case UseAlone:
        return tr("--use goes only with --add");
    case NullAlone:
        return tr("--null goes only with --list, without --json");
    case DryRunAlone:
        return tr("--dry-run goes only with a command that changes something");
    case NoProblem:
        break;
    }
    return QString();
}

// Only marked for translation in the CommandLine context here; help() translates it with tr when
// called.
static const char HelpTail[] = QT_TRANSLATE_NOOP(
    "CommandLine",
    "  --check COMMAND      with --set, --previous, --follow, --add --use or --apply:\n"
    "                       after the switch, run COMMAND with /bin/sh -c\n"
    "                       (QUILLFEN_LINK and QUILLFEN_VERSION in its environment);\n"
    "                       where it fails or outlasts --check-timeout SECONDS (60;\n"
    "                       1 to 86400), the link is pointed back and held, and the\n"
    "                       exit status is 1 (3 where something stays changed: a\n"
    "                       link that led nowhere before, a plain file set aside, a\n"
    "                       version added)\n"
    "  --dry-run            with a command that changes something: say what it\n"
    "                       would do, and change nothing\n"
    "  --json               print one JSON document instead of text\n"
    "  --null               with --list: the bare names, each ended by a NUL byte\n"
    "  -e                   no translation: English texts instead of Japanese\n"
    "  -c FILE              read the configuration from FILE instead of config.cfg\n"
    "  -config FILE         the same; when both are given, -config wins\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
    "\n"
    "TARGET is the link's name as configured (app.exe), DIR:NAME as the window's\n"
    "chooser shows it, the target's number in --list, or the absolute path of a\n"
    "link that no configuration names. VERSION is a version's file name as\n"
    "--list TARGET prints it.\n"
    "\n"
    "Without -c or -config the configuration is config.cfg in the working\n"
    "directory, or else $XDG_CONFIG_HOME/quillfen/config.cfg\n"
    "(~/.config/quillfen/config.cfg). One entry per line:\n"
    "  Target NAME DIR      the link NAME in the directory DIR\n"
    "  Debug_to_file 1      empty log.log in the working directory at start\n"
    "\n"
    "Every change of a link is recorded in $XDG_STATE_HOME/quillfen/history\n"
    "(~/.local/state/quillfen/history). Following and keep marks are kept in\n"
    "each folder's .quillfen-state, shared by every user and host that sees it.\n"
    "\n"
    "Exit status, the same with and without --json: 0 done (also where it was so\n"
    "already, with a note on standard error), 1 not done and nothing changed, 2 bad\n"
    "usage (an unknown target or version, a bad option), 3 partly done (what was\n"
    "done is printed, what was not is on standard error).\n");

QString CommandLine::usage()
{
    QString text = tr("Usage: quillfen [-e] [-c FILE] [-config FILE]\n");
    // A null usage is skipped: that command shares the line before it.
    for (const CommandDeclaration *declared : CommandRegistry::declarations()) {
        if (declared->usage)
            text += tr(declared->usage);
    }
    return text + tr("       quillfen -h | --help | --version\n");
}

// What each command does, after the usage: the commands' own entries
// between a text before and a text after them.
QString CommandLine::help()
{
    QString text = usage()
        + tr("\n"
             "Points the link of each configured target to the version picked in a window,\n"
             "or from the command line with the commands below, which need no display.\n"
             "\n");
    // Entries follow the registry's order and come before the shared tail of options,
    // configuration and exit statuses.
    for (const CommandDeclaration *declared : CommandRegistry::declarations()) {
        if (declared->help)
            text += tr(declared->help);
    }
    return text + tr(HelpTail);
}

QString CommandLine::noDisplayText()
{
    // A fixed text, not built from the registry, so a new command that needs no display has to be
    // named here too.
    return tr("quillfen: the window needs a display, and none was found (DISPLAY and "
              "WAYLAND_DISPLAY are not set).\n"
              "These work without one: --list, --set, --to-link, --rename, --previous, "
              "--history, --add, --trash, --prune, --follow, --hold, --keep, --unkeep, --watch, "
              "--export, --import, --apply, --record, --verify, --run, --doctor, --help and "
              "--version.\n");
}
