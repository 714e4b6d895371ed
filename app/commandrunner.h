#ifndef COMMANDRUNNER_H
#define COMMANDRUNNER_H

#include "actionresult.h"
#include "commandline.h"
#include "configuredtarget.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <functional>

class VersionActions;
class VersionListing;

// Carries out a command of the command line on the configured targets, with
// the same rules and guarantees as the window, and tells the result as a
// script wants it: what was asked on standard output, every problem on
// standard error, and the exit status.
class CommandRunner
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    // Done includes "already as asked"; PartlyDone: something was changed,
    // and something asked for was not.
    enum Status { Done = 0, Refused = 1, BadUsage = 2, PartlyDone = 3 };

    explicit CommandRunner(const CommandLine &line);

    // Needs an application object (for the translation) and the
    // configuration read.
    int run();
    // Says that the configuration named cannot be read, and why.
    int refuseConfiguration(const QString &fileName);

    // A time in milliseconds since the epoch, in ISO 8601 UTC with
    // milliseconds, as QDateTime writes it.
    static QByteArray isoTime(qint64 msecs);

private:
    int listTargets();
    int listVersions();
    int set();
    int toLink();
    int rename();
    int previous();
    int history();
    int add();
    int prune();
    int trash();
    int follow(bool on);
    int keep(bool on);
    int watch();
    int exportState();
    int importState();
    // Why an export (as parsed) cannot be applied, or empty.
    static QString importProblem(const QJsonObject &document);
    // The first field of an export's entry whose value is of another kind
    // than --export writes, or empty.
    static QString oddlyTyped(const QJsonObject &entry);
    int recordContent();
    int verify();
    int runVersion();
    int doctor();
    // Draws the progress of actions' copy or hash on a terminal, in the
    // words text gives the bytes done and the total; *drawn once it did.
    static void
    showProgress(VersionActions *actions,
                 const std::function<QString(const QString &done, const QString &total)> &text,
                 bool *drawn);
    // The switch's result once --check (where given) had its say.
    ActionResult checked(const QFileInfo &target, const ActionResult &switched);
    // The versions of a record or a verification, as text or JSON.
    void printVerified(const QString &label, const QVector<ActionResult::Verification> &verified,
                       QJsonArray *json) const;
    int runCommand();
    // The targets the operands name (all usable ones where none), or
    // false after saying why.
    bool namedTargets(QVector<QFileInfo> *links);
    // The exit status, after a refusal has been given as JSON where asked.
    int answered(int status);

    // The target named by the first operand, or -1 after saying why.
    int targetFromOperand();
    // Reads the directory of that target: Done, or the exit status after
    // saying why not.
    int readTarget(VersionListing *listing);
    // The link of the target named by the first operand, in a folder that
    // can be read: Done, or the exit status after saying why not.
    int actionTarget(QFileInfo *file);
    bool readable(const VersionListing &listing);
    // Says what the action came to; its exit status.
    int finish(const ActionResult &result, const QStringList &printed);
    // What the target's link leads to, for the list of targets.
    QString stateOf(const VersionListing &listing) const;

    QJsonObject resultJson(const ActionResult &result) const;
    // What kind of failure a refusal is, for scripts: English and the same
    // in every language (listed in the README and the manual page).
    static QString kindOf(const ActionResult &result);
    // The exit status of a failure of that kind.
    static int statusOf(const QString &kind);
    // The kind of the failure that ended with status: the one a check
    // named, else told by the status.
    QString failureKind(int status) const;
    QString planText(const ActionResult &result) const;

    static void print(const QString &text);
    // A name or path as one field of one line: control characters and
    // backslashes written as \n, \t, \\ and \xHH.
    static QString escaped(const QString &text);
    // Names for a script that splits at NUL bytes: exactly as on disk.
    static void printNullEnded(const QStringList &names);
    // Says on standard error what went wrong; the latest complaint is the
    // error of a JSON answer.
    // ownLines: a text of ours whose lines are meant, printed as it is.
    void complain(const QString &text, bool ownLines = false);
    // The usage text on standard error, after a complaint about a word.
    static void showUsage();
    void printJson(const QJsonValue &document);

    CommandLine line;
    QVector<ConfiguredTarget> targets;
    QString lastComplaint;
    QString kind; // of the latest failure, where it is known
    bool printedJson = false;
    // A string as JSON writes it, quotes included.
    static QByteArray jsonString(const QString &text);
};

#endif // COMMANDRUNNER_H
