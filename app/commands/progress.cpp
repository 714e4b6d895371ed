/*
 * Shows how far a copy or hash has got by hooking a callback into VersionActions. The callback
 * redraws one standard-error line at most every 100 ms, plus once at completion. drawn is shared
 * with the callback, so replace and end act only after a line has appeared.
 */
#include "progress.h"
#include "output.h"
#include "safefs.h"
#include "sizetext.h"
#include "versionactions.h"

#include <QElapsedTimer>

static void draw(const QString &text)
{
    // \r returns to the start of the line and ESC[K clears what is left of a longer earlier text.
    Output::printError(QStringLiteral("\r%1\x1b[K").arg(text).toLocal8Bit());
}

Progress::Progress(VersionActions *actions, const Text &text)
    : drawn(new bool(false))
{
    if (!SafeFs::standardErrorIsTerminal())
        return;
    QSharedPointer<QElapsedTimer> shown(new QElapsedTimer);
    const QSharedPointer<bool> isDrawn = drawn;
    actions->setProgress([shown, text, isDrawn](qint64 done, qint64 total) {
        if (total > 0 && (!shown->isValid() || shown->elapsed() >= 100 || done == total)) {
            shown->start();
            *isDrawn = true;
            draw(text(SizeText::of(done), SizeText::of(total)));
        }
        return true;
    });
}

void Progress::replace(const QString &text) const
{
    if (*drawn)
        draw(text);
}

void Progress::end() const
{
    if (*drawn)
        Output::printError("\n");
}
