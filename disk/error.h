#ifndef ERROR_H
#define ERROR_H

#include "fserror.h"

#include <QStringList>
#include <QVector>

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
        // The configuration file, by its absolute path.
        ConfigMissing,
        ConfigNotRegular,
        ConfigNotReadable,
        ConfigTooLarge,
        // A target's link name (as written) or path, where it can be no target.
        LinkNameEmpty,
        LinkNameIsFolder,
        LinkNameHasSeparator,
        LinkNameHasNoParts,
        LinkIsFolder,
        LinkNameIsState,
        // A configured target left out, by its label (after its line where it
        // has one); its link's error is the cause.
        TargetLeftOut,
        TargetLeftOutAtLine,
        // A target as the user named it; the labels of those it may be.
        TargetAmbiguous,
        TargetNotConfigured,
        // The folder's state, by its path; then what was found in it.
        StateNotRegular,
        StateTooLarge, // the most, in MiB
        StateNotRead, // the system's error
        StateKeyTwice, // the key
        StateNotJson, // the parser's words, the byte
        StateNotOurs,
        StateUnknownFormat, // the format
        StateMisshapen, // the key
        // Writing the folder's state, by its path.
        StateLeftAsItIs, // the reading's error is the cause
        StateWouldBeTooLarge, // the most, in MiB
        StateNotWritten, // the system's error
        // The history of changes: why it was not read or written; the faces
        // name the file.
        HistoryLocked,
        HistoryNotRegular,
        HistoryNotRead, // the system's error
        HistoryNotWritten, // the system's error
        // What the doctor finds, by the names the sentence uses in order.
        DoctorFolderUnreadable, // the folder
        DoctorFolderUnwritable, // the folder
        DoctorLinkMissing, // the link's name
        DoctorLinkIsFile,
        DoctorLinkIsOther,
        DoctorLinkDangling, // the link's name, what it leads to
        DoctorLinkToLink,
        DoctorLinkToNoVersion,
        DoctorHistoryUnreadable, // the history; the reading's error is the cause
        DoctorHistoryCut, // how many lines, the history
        DoctorVersionChanged, // the version
        DoctorTemporaryLeft, // the temporary's name
        DoctorNoTrash, // the link's name, the trash, its file system's top; why
        DoctorOrphanClaim, // the claim's path
        DoctorUnknownKey, // the line, the key
    };

    Error() = default;
    Error(Kind kind, Case what, const QStringList &names = {}, const FsError &system = {})
        : kind(kind)
        , what(what)
        , names(names)
        , system(system)
    {
    }

    // This error, told as what came of the one beneath.
    Error because(const Error &beneath) const
    {
        Error told = *this;
        told.cause = {beneath};
        return told;
    }

    bool failed() const { return kind != NoError; }
    QString name(int i) const { return names.value(i); }

    // The kind as scripts read it: English, stable ("busy", "not-a-version").
    static QString kindName(Kind kind);
    // The exit status of a command that failed so.
    static int exitStatus(Kind kind);

    // The faces' telling, for the results that still carry a sentence
    // (ActionResult's message); set by messages/, empty where it is not
    // linked.
    static QString (*teller)(const Error &error);
    static QString told(const Error &error) { return teller ? teller(error) : QString(); }

    Kind kind = NoError;
    Case what = NoCase;
    QStringList names;
    FsError system;
    QVector<Error> cause; // the error beneath, where this one wraps one
};

#endif // ERROR_H
