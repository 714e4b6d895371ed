/*
 * Prints the recorded link changes, either all of them or those of one target, as field lines or
 * as a JSON array. The optional operand is resolved to a target first, then the whole history is
 * read once. A read that failed refuses with an I/O kind; a read that worked but skipped lines
 * only warns.
 */
#include "historycommand.h"
#include "commandline.h"
#include "configuredtarget.h"
#include "errortext.h"
#include "history.h"
#include "output.h"

#include <QJsonArray>
#include <QJsonObject>

int HistoryCommand::run()
{
    QString link;
    if (!line.operands.isEmpty()) {
        // A negative index means the operand named no usable target, which ends the command as bad
        // usage.
        const int target = targetIndex(line.operands.at(0));
        if (target < 0)
            return Output::BadUsage;
        link = targets.at(target).file.absoluteFilePath();
    }
    const History::Reading history = History::read();
    // The skipped-lines warning is given only where the read itself worked, so a failed read
    // reports one problem, not two.
    if (!history.error.failed() && history.skipped > 0)
        out.complain(tr("%1 lines of the history %2 are cut short or not Quillfen's, and are left "
                        "out")
                         .arg(QString::number(history.skipped), History::filePath()));
    if (history.error.failed()) {
        out.complain(tr("Could not read the history %1: %2")
                         .arg(History::filePath(), ErrorText::of(history.error)));
        out.setKind(Error::Io);
        return Output::Refused;
    }
    QString lines;
    QJsonArray changes;
    for (const History::Record &record : history.records) {
        // An empty link keeps every record; with a target, others are dropped by History::sameLink
        // rather than by plain string equality.
        if (!link.isEmpty() && !History::sameLink(record.link, link))
            continue;
        // One UTC string with milliseconds serves both the text line and the JSON object.
        const QString time = record.time.toUTC().toString(Qt::ISODateWithMs);
        lines += Output::fieldLine({time, record.link, record.before, record.after});
        changes.append(QJsonObject {{QStringLiteral("time"), time},
                                    {QStringLiteral("link"), record.link},
                                    {QStringLiteral("before"), Output::nameOrNull(record.before)},
                                    {QStringLiteral("after"), Output::nameOrNull(record.after)}});
    }
    if (line.json)
        out.printJson(changes);
    else
        Output::print(lines);
    return Output::Done;
}
