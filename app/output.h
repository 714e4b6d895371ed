#ifndef OUTPUT_H
#define OUTPUT_H

#include "error.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

// All a command says, written in one place: on standard output the answer
// (text whose names are escaped fields, names ended by NUL bytes, or one JSON
// document); on standard error each message as one line after "quillfen: ";
// and the kind of a failure with the exit status that follows from it.
class Output
{
public:
    // Done includes "already as asked"; PartlyDone: something was changed,
    // and something asked for was not.
    enum Status { Done = 0, Refused = 1, BadUsage = 2, PartlyDone = 3 };

    explicit Output(bool json);

    bool json() const { return jsonAsked; }

    static void print(const QString &text);
    // One line of fields, each escaped, between tabs.
    static QString fieldLine(const QStringList &fields);
    static void printFields(const QStringList &fields) { print(fieldLine(fields)); }
    // Each name escaped on a line of its own; empty ones left out.
    static void printNames(const QStringList &names);
    // Names for a script that splits at NUL bytes: exactly as on disk.
    static void printNullEnded(const QStringList &names);
    void printJson(const QJsonValue &document);
    // A JSON document already written as text, line break included.
    void printJsonText(const QByteArray &text);

    // Says on standard error what went wrong, as one line: a name inside it
    // cannot start another. The latest message is the error of a JSON answer.
    void complain(const QString &message);
    // A text of ours whose lines are meant, printed as it is.
    void complainAsIs(const QString &text);
    // The usage text on standard error, after a complaint about a word.
    static void showUsage();
    // Bytes on standard error as they are: a check's output, a progress line.
    static void printError(const QByteArray &bytes);
    QString lastComplaint() const { return complaint; }

    // The kind of the failure being told, where it is known.
    void setKind(Error::Kind known) { kind = known; }
    // The kind of the failure that ended with status, as scripts read it
    // (see Error::kindName): the one set, else told by the status.
    QString failureKind(int status) const;
    // The exit status, after a refusal has been given as JSON where asked.
    int answered(int status);

    // A string as JSON writes it, quotes included.
    static QByteArray jsonString(const QString &text);
    // A time in milliseconds since the epoch, in ISO 8601 UTC with
    // milliseconds, as QDateTime writes it.
    static QByteArray isoTime(qint64 msecs);
    // A name, or null where there is none.
    static QJsonValue nameOrNull(const QString &name);

private:
    bool jsonAsked;
    bool printedJson = false;
    QString complaint;
    Error::Kind kind = Error::NoError;
};

#endif // OUTPUT_H
