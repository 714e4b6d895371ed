/*
 * Gives each error kind the stable English word that scripts read, and the exit status that a
 * command failing that way ends with. It also holds the hook through which an error is told to the
 * user.
 */
#include "error.h"

// Starts as null until something assigns it.
QString (*Error::teller)(const Error &error) = nullptr;

QString Error::kindName(Kind kind)
{
    // Indexed by Kind, so the order must match the enum exactly. The assert below catches only a
    // count that differs, not two names swapped.
    static const char *const names[] = {"",
                                        "usage",
                                        "no-such-target",
                                        "not-a-version",
                                        "leaves-list",
                                        "bad-name",
                                        "not-an-export",
                                        "busy",
                                        "in-use",
                                        "kept",
                                        "exists",
                                        "content-changed",
                                        "state-unreadable",
                                        "unreadable-folder",
                                        "configuration",
                                        "no-display",
                                        "io",
                                        "check-failed",
                                        "problems-found",
                                        "refused",
                                        "partial"};
    static_assert(sizeof names / sizeof *names == Partial + 1, "a name for every kind");
    return QString::fromLatin1(names[kind]);
}

int Error::exitStatus(Kind kind)
{
    if (kind == NoError)
        return 0;
    // Usage through NotAnExport give 2 and Partial gives 3. Every other failed kind gives 1, for
    // example Busy or ProblemsFound.
    if (kind <= NotAnExport)
        return 2;
    return kind == Partial ? 3 : 1;
}
