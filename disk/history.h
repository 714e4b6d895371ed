#ifndef HISTORY_H
#define HISTORY_H

#include "error.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// The record of every change of a link, made by the window or the command
// line: one line per change in $XDG_STATE_HOME/quillfen/history
// (~/.local/state/quillfen/history), with the time, the link, the version
// before and the version after (absolute paths; before is empty where the
// name held no link). Lines are appended in one write each, under the
// history's own lock (history.lock beside it), so that two processes
// appending at once lose none. Past 1 MiB the next append keeps only the
// newest half MiB of lines, rewritten in one atomic step.
class History
{
public:
    class Record
    {
    public:
        QDateTime time; // UTC
        QString link;
        QString before;
        QString after;
    };

    static QString filePath();

    // Why the line could not be written, or why the history past its limit
    // could not be rewritten shorter (the line is in it then, and the next
    // append tries again).
    static Error append(const QString &link, const QString &before, const QString &after);

    // Every record, oldest first; lines that do not parse (cut short, or
    // not ours) are skipped, and counted. A missing file is an empty
    // history, not an error.
    class Reading
    {
    public:
        QVector<Record> records;
        int skipped = 0;
        Error error;
        // The latest record for the link, or a record with an empty link.
        Record latestFor(const QString &link) const;
    };
    static Reading read();
    // The link recorded is the link, its folder spelled this way or another.
    static bool sameLink(const QString &recorded, const QString &link);

    // A record as its line, without the line end, and back: "#CHECK", the
    // time, the link, before and after, between tabs, where CHECK tells a
    // line cut short; a line without it is read as older versions wrote it.
    // Each name is one field as escapedField writes it: no tab, no line
    // break, and read back exactly.
    static QString format(const Record &record);
    static bool parse(const QString &line, Record *record);
};

#endif // HISTORY_H
