#ifndef ERROR_H
#define ERROR_H

#include "fserror.h"

#include <QStringList>

// What went wrong, as a value: its kind (a fixed list that scripts and the
// exit status go by), which case of that kind it is (what a face tells the
// user), the names it concerns, in the order the telling uses them, and the
// system's error beneath, where there is one. The core builds no sentence.
class Error
{
public:
    enum Kind {
        NoError,
        // The words asked for something that cannot be: exit status 2.
        Usage,
        NoSuchTarget,
        NotAVersion,
        LeavesList,
        BadName,
        NotAnExport,
        // Refused as things are: exit status 1.
        Busy,
        InUse,
        Kept,
        Exists,
        ContentChanged,
        StateUnreadable,
        UnreadableFolder,
        Configuration,
        NoDisplay,
        Io,
        CheckFailed,
        ProblemsFound,
        Refused,
        // Something was changed, and something asked for was not: 3.
        Partial,
    };

    // One enumerator per case a face tells, grouped by where it is found.
    enum Case {
        NoCase,
        // The actions on a folder.
        FirstActionCase,

        // The folder's state, the configuration, the doctor, the checks.
        FirstFolderCase = 1000,
    };

    Error() = default;
    Error(Kind kind, Case what, const QStringList &names = {}, const FsError &system = {})
        : kind(kind)
        , what(what)
        , names(names)
        , system(system)
    {
    }

    bool failed() const { return kind != NoError; }
    QString name(int i) const { return names.value(i); }

    // The kind as scripts read it: English, stable ("busy", "not-a-version").
    static QString kindName(Kind kind);
    // The exit status of a command that failed so.
    static int exitStatus(Kind kind);

    Kind kind = NoError;
    Case what = NoCase;
    QStringList names;
    FsError system;
};

#endif // ERROR_H
