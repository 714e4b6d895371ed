/*
 * Writes every answer and complaint of a command: answers to standard output and messages to
 * standard error, each flushed as it is written. complain and complainAsIs keep the latest
 * message, and printJsonText notes that JSON was written. answered uses both, so a failed JSON run
 * that printed nothing still gives a script one JSON object with that message and the failure's
 * kind.
 */
#include "output.h"
#include "commandline.h"
#include "textescape.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

static const QString Prefix = QStringLiteral("quillfen: ");

Output::Output(bool json)
    : jsonAsked(json)
{
}

void Output::print(const QString &text)
{
    fputs(text.toLocal8Bit().constData(), stdout);
    fflush(stdout);
}

QString Output::fieldLine(const QStringList &fields)
{
    QStringList escaped;
    for (const QString &field : fields)
        escaped << escapedField(field);
    return escaped.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

void Output::printNames(const QStringList &names)
{
    for (const QString &name : names) {
        if (!name.isEmpty())
            print(escapedField(name) + QLatin1Char('\n'));
    }
}

void Output::printNullEnded(const QStringList &names)
{
    for (const QString &name : names) {
        const QByteArray bytes = QFile::encodeName(name);
        // The size plus one also writes the NUL that QByteArray keeps after its data, so each name
        // ends in one zero byte.
        fwrite(bytes.constData(), 1, size_t(bytes.size()) + 1, stdout); // with its NUL
    }
    fflush(stdout);
}

void Output::printJson(const QJsonValue &document)
{
    const QJsonDocument json = document.isArray() ? QJsonDocument(document.toArray())
                                                  : QJsonDocument(document.toObject());
    printJsonText(json.toJson(QJsonDocument::Compact) + '\n');
}

void Output::printJsonText(const QByteArray &text)
{
    fwrite(text.constData(), 1, size_t(text.size()), stdout);
    fflush(stdout);
    printedJson = true;
}

void Output::complain(const QString &message)
{
    printError((Prefix + escapedField(message) + QLatin1Char('\n')).toLocal8Bit());
    // The line's end cut; a message that says nothing leaves the line's bare
    // "quillfen:".
    int end = message.size();
    // Only the kept copy is trimmed: "disk full \n" is kept as "disk full".
    while (end > 0 && message.at(end - 1).isSpace())
        --end;
    complaint = end > 0 ? message.left(end) : Prefix.trimmed();
}

void Output::complainAsIs(const QString &text)
{
    printError(text.toLocal8Bit());
    // Such a text begins with the program's name, as a complaint's line does.
    complaint = text.trimmed();
    // "quillfen: bad word\n" is kept as "bad word".
    if (complaint.startsWith(Prefix))
        complaint.remove(0, Prefix.size());
}

void Output::showUsage()
{
    printError(CommandLine::usage().toLocal8Bit());
}

void Output::printError(const QByteArray &bytes)
{
    fputs(bytes.constData(), stderr);
    fflush(stderr);
}

QString Output::failureKind(int status) const
{
    // A kind set with setKind wins over the status; otherwise BadUsage gives usage, PartlyDone
    // gives partial, and any other status gives refused.
    if (kind != Error::NoError)
        return Error::kindName(kind);
    return Error::kindName(status == BadUsage         ? Error::Usage
                               : status == PartlyDone ? Error::Partial
                                                      : Error::Refused);
}

int Output::answered(int status)
{
    // Whatever refused, a script reading JSON gets JSON, with the whole
    // message.
    if (jsonAsked && status != Done && !printedJson)
        printJson(QJsonObject {{QStringLiteral("changed"), false},
                               {QStringLiteral("error"), complaint},
                               {QStringLiteral("kind"), failureKind(status)}});
    return status;
}

QByteArray Output::jsonString(const QString &text)
{
    // Most names need no escape; the others are escaped as QJsonDocument
    // escapes them.
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c != QLatin1Char('"') && c != QLatin1Char('\\');
    if (plain)
        return '"' + text.toUtf8() + '"';
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    // The text is wrapped in a one-element array and the brackets are cut, which leaves the
    // quoted, escaped string.
    return array.mid(1, array.size() - 2);
}

QByteArray Output::isoTime(qint64 msecs)
{
    // As QDateTime writes it (Qt::ISODateWithMs, UTC), without building one
    // for each of many versions.
    const qint64 days = msecs >= 0 ? msecs / 86400000 : -((-msecs + 86399999) / 86400000);
    const qint64 rest = msecs - days * 86400000;
    const QDate date = QDate(1970, 1, 1).addDays(days);
    // Years outside 0..9999 do not fit four digits, so QDateTime writes those.
    if (date.year() < 0 || date.year() > 9999)
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
            .toString(Qt::ISODateWithMs)
            .toLatin1();
    char text[32];
    const int length
        = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year(),
                        date.month(), date.day(), int(rest / 3600000), int(rest / 60000 % 60),
                        int(rest / 1000 % 60), int(rest % 1000));
    return QByteArray(text, length);
}

QJsonValue Output::nameOrNull(const QString &name)
{
    return name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name);
}
