/*
 * Runs --watch as an event loop. The targets' links go to a BuildWatch, and each followed signal
 * reaches tell, which writes one text line or JSON object per change. The loop ends when SafeFs's
 * stop-request descriptor becomes readable, and the command then exits as done.
 */
#include "watchcommand.h"
#include "buildwatch.h"
#include "commandline.h"
#include "output.h"
#include "resulttext.h"
#include "safefs.h"
#include "textescape.h"

#include <QJsonObject>
#include <QSocketNotifier>

int WatchCommand::run()
{
    QVector<QFileInfo> links;
    if (!namedTargets(line.operands, &links))
        return Output::BadUsage;
    // With no link to follow the loop could never report anything, so an empty list is a usage
    // error.
    if (links.isEmpty()) {
        out.complain(tr("there is no target to watch"));
        return Output::BadUsage;
    }
    BuildWatch buildWatch;
    QObject::connect(
        &buildWatch, &BuildWatch::followed,
        [this](const QString &linkPath, const ActionResult &result) { tell(linkPath, result); });
    const int stop = SafeFs::stopRequests();
    QSocketNotifier stopped(stop, QSocketNotifier::Read);
    // A negative descriptor means no stop request can be heard, so the notifier stays disabled.
    stopped.setEnabled(stop >= 0);
    QObject::connect(&stopped, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    buildWatch.setTargets(links);
    QCoreApplication::exec();
    return Output::Done;
}

void WatchCommand::tell(const QString &linkPath, const ActionResult &result)
{
    // A failed move is told only on standard error, prefixed by the escaped link path.
    if (!result.ok) {
        out.complain(escapedField(linkPath) + QStringLiteral(": ") + ResultText::message(result));
        return;
    }
    if (!result.warning.isEmpty())
        out.complain(ResultText::warning(result));
    if (line.json)
        out.printJson(QJsonObject {{QStringLiteral("link"), linkPath},
                                   {QStringLiteral("before"), Output::nameOrNull(result.before)},
                                   {QStringLiteral("after"), Output::nameOrNull(result.after)}});
    else
        Output::printFields({linkPath, result.before, result.after});
}
