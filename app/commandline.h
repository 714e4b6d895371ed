#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include "commanddeclaration.h"
#include "configstore.h"
#include "switchcheck.h"

#include <QCoreApplication>
#include <QPair>
#include <QProcessEnvironment>
#include <QStringList>
#include <QVector>

// The program's arguments read before any application object exists, so
// that commands, help and usage errors need no display. Single-dash options
// that are not ours are ignored; Qt's own options, with one dash or two,
// keep their values for the window; an unknown word with two dashes is a
// usage error.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum Problem {
        NoProblem,
        UnknownOption,
        TwoCommands,
        MissingOperand,
        ExtraOperand,
        DryRunAlone,
        NullAlone,
        UseAlone,
        CheckAlone,
        BadTimeout
    };

    // arguments as main receives them, the program's name first.
    explicit CommandLine(const QStringList &arguments);

    // Whether a window can be opened: the platform chosen by "-platform" or
    // QT_QPA_PLATFORM (the X server by default) finds its display.
    bool displayAvailable(const QProcessEnvironment &environment) const;

    // The usage problem for standard error, in the user's language.
    QString problemText() const;
    static QString usage();
    static QString help();
    static QString noDisplayText();
    // Every option and command read, with its dashes.
    static QStringList optionNames();

    // The command given; none opens the window.
    const CommandDeclaration *command = nullptr;
    QStringList operands;
    Problem problem = NoProblem;
    QString offending; // the option or command the problem is about
    QString platform; // the value of "-platform", if given
    bool dryRun = false; // a change only says what it would do
    bool json = false; // standard output is one JSON document
    // A rename may take a version out of the list; a pick may take a
    // version whose content changed since it was recorded.
    bool force = false;
    bool null = false; // --list prints bare names, each ended by a NUL byte
    bool use = false; // --add also points the link to the version added
    bool untranslated = false; // -e
    // --check COMMAND: run after the switch, which is undone where it fails;
    // --check-timeout SECONDS.
    QString check;
    bool checkGiven = false;
    int checkTimeout = SwitchCheck::DefaultTimeoutSecs;
    QString checkTimeoutText;
    // The single-dash options that carry a value, in the order given:
    // "-c" or "-config", and the value (empty where none followed).
    QVector<QPair<QString, QString>> valueOptions;

    bool opensWindow() const { return command == nullptr; }
    // Help or the version, answered whatever else is asked.
    bool answersAlone() const { return command && command->targets == CommandDeclaration::Answer; }
    // A command that changes something on disk.
    bool changes() const { return command && command->changes; }
    // The options the rest of the program looks up ("-e", "-c FILE",
    // "-config FILE"), as this reading found them, so that no second reader
    // parses the words again.
    ConfigStore options() const;
    // The command names its target by an absolute link path, which needs
    // no configuration.
    bool targetNeedsNoConfiguration() const;
    // Whether the configuration is read before the command runs; named: one
    // is named by -c or -config.
    bool needsConfiguration(bool named) const;

private:
    // Each reads the option at arguments[i]; the number of words it took
    // after it.
    int readOption(const QStringList &arguments, int i);
    int readQtOption(const QString &name, const QString &word, const QString *next);
    int readSingleDash(const QString &word, const QString *next);
    int readValueSwitch(const QString &name, const QString &word, const QString *next);
    bool readFlag(const QString &name);
    void take(const CommandDeclaration *found, const QString &word);
    // The first problem found is the one told, with the word it is about.
    void note(Problem found);
    void note(Problem found, const QString &word);
    void checkSwitches();
    void checkOperands();
};

#endif // COMMANDLINE_H
