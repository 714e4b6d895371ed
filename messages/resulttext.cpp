/*
 * Turns an action result's errors into the user's text through ErrorText: problems one per line,
 * or the lone error when none are listed, and warnings joined by semicolons.
 */
#include "resulttext.h"
#include "actionresult.h"
#include "errortext.h"

QStringList ResultText::problems(const ActionResult &result)
{
    if (result.problems.isEmpty())
        return {ErrorText::of(result.error)};
    QStringList told;
    for (const Error &problem : result.problems)
        told << ErrorText::of(problem);
    return told;
}

QString ResultText::message(const ActionResult &result)
{
    // A successful result yields an empty text, whatever problems it carries.
    return result.ok ? QString() : problems(result).join(QLatin1Char('\n'));
}

QString ResultText::warning(const ActionResult &result)
{
    QStringList told;
    for (const Error &warning : result.warning)
        told << ErrorText::of(warning);
    return told.join(QLatin1String("; "));
}
