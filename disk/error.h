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
        // Taking the folder and finishing what a killed Quillfen left.
        Cancelled,
        LockTimedOut,
        LockFailed,
        TemporariesSwept,
        SetAsideStuck,
        SetAsideFinished,
        RenameFinished,
        NameStays,
        HistoryNotWritten,
        StateNotWritten, // the state's own error is the cause
        StateNotTrusted,
        WaitCancelled,
        // Finding the version named and checking its content.
        NotInFolder,
        NoSuchVersion,
        VersionIsLink,
        NotAVersionOf,
        CannotOpen,
        RecordUnreadable,
        WrittenWhileChecked,
        ContentDiffers,
        // Pointing the link, setting a plain file aside, holding.
        PointFailed,
        ReplacedAfterCheck,
        SwappedPointedBack,
        SwappedNotPointedBack,
        NoLongerPlain,
        AsideNameTooLong,
        SetAsideFailed,
        StillFollows,
        NoLongerLink,
        AlreadyLink,
        // Going back and pointing back.
        HistoryUnreadable,
        NothingToGoBackTo,
        BackGone,
        BackNotAVersion,
        LedNowhere,
        NoLongerVersion,
        ChangedMeanwhile,
        // Adding a version.
        AddFailed,
        AddNoSuchFile,
        AddNotAFile,
        AddUnreadable,
        AddCancelled,
        AlreadyAVersion,
        TwinGone,
        AddNameTooLong,
        AddedUnreadable,
        AddedNotRecorded,
        // Recording, verifying, running.
        ReadNotWhole,
        ChangedWhileRead,
        AllRecorded,
        ChangedSinceRecorded,
        ReplacedNotRun,
        RunFailed,
        // Following and keeping.
        PlainFollow,
        FollowsAlready,
        HeldAlready,
        KeptAlready,
        NotKept,
        // Renaming.
        RenameFailed,
        RenameBadName,
        RenameTemporaryName,
        RenameTaken,
        RenameLeavesList,
        OldNameStays,
        NotFollowedNoWayBack,
        NotFollowed,
        NoLongerKept,
        // Moving to the trash, and why a version stays.
        Stays,
        InUseStays,
        TrashFailed,
        ChangedSinceListing,
        NothingToMove,
        TrashNotAVersion,
        ReasonInUse,
        ReasonThroughLink,
        ReasonBack,
        ReasonKept,
        // A switch whose check failed, by the link's name (and where it was
        // pointed back to); why the check failed is the first cause, why the
        // link was not pointed back the second.
        CheckPointedBack,
        CheckNotPointedBack,
        ActionCasesEnd, // not a case: where those of the actions end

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
        StateWriteFailed, // the system's error
        // The history of changes: why it was not read or written; the faces
        // name the file.
        HistoryLocked,
        HistoryNotRegular,
        HistoryNotRead, // the system's error
        HistoryWriteFailed, // the system's error
        // Why a switch's check failed, by its command.
        CheckNotStarted, // the system's error
        CheckTimedOut, // the seconds it was given
        CheckSignalled,
        CheckExited, // the exit status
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
        FolderCasesEnd, // not a case: where those of the folder end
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
    // The error whose sentence this one's tells within it, where there is one.
    Error because(const Error &beneath) const
    {
        Error told = *this;
        told.causes = {beneath};
        return told;
    }
    Error cause() const { return causes.value(0); }
    bool operator==(const Error &other) const
    {
        return kind == other.kind && what == other.what && names == other.names
            && system.text == other.system.text && causes == other.causes;
    }
    bool operator!=(const Error &other) const { return !(*this == other); }

    // The kind as scripts read it: English, stable ("busy", "not-a-version").
    static QString kindName(Kind kind);
    // The exit status of a command that failed so.
    static int exitStatus(Kind kind);

    Kind kind = NoError;
    Case what = NoCase;
    QStringList names;
    FsError system;
    QVector<Error> causes; // the error beneath, where this one wraps one
};

#endif // ERROR_H
