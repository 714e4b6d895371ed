#ifndef RESULTTEXT_H
#define RESULTTEXT_H

#include <QString>
#include <QStringList>

class ActionResult;

// What an action came to, told in the user's language: the faces read a
// result's errors only through these.
class ResultText
{
public:
    // Why it failed (or, where it was so already, the note): each problem
    // where there are several, else its error.
    static QStringList problems(const ActionResult &result);
    // The problems as one text, a line each.
    static QString message(const ActionResult &result);
    // What went wrong beside the change, as one text; empty where nothing did.
    static QString warning(const ActionResult &result);
};

#endif // RESULTTEXT_H
