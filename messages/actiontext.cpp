// The sentences of the actions on a folder, in the translation context they
// have always had, built from the error's names, its system error and the
// error it tells within it.
#include "errortext.h"

#include <QCoreApplication>

// All names but the last, as one list; the last name alone.
static QString allButLast(const Error &error)
{
    // A length of size minus one drops the last name: names x.tmp, y.tmp, dir give "x.tmp, y.tmp".
    // With one name the result is empty, and with none mid takes all of an empty list, so it is
    // empty too.
    return error.names.mid(0, error.names.size() - 1).join(QLatin1String(", "));
}

static QString lastName(const Error &error)
{
    // value gives an empty string instead of failing when names is empty, because the index is
    // then -1 and out of range.
    return error.names.value(error.names.size() - 1);
}

// Taking the folder, finishing what a killed Quillfen left, the History and
// the folder's state.
static QString ofSession(const Error &e, const QString &system)
{
    // Each group function answers only the cases it lists and gives an empty string for every
    // other case. That is how ofAction tells that a group does not own the error.
    switch (e.what) {
    case Error::Cancelled:
        return QCoreApplication::translate("VersionActions", "Cancelled: nothing was changed");
    // The English sentence is the same as for Cancelled, but it sits under the FolderWait context,
    // so each case keeps its own translation in the catalogue.
    case Error::WaitCancelled:
        return QCoreApplication::translate("FolderWait", "Cancelled: nothing was changed");
    case Error::LockTimedOut:
        // name(0) is what the other process is changing and name(1) is the seconds waited, already
        // as text. The multi-argument arg fills both markers in one pass, so a % sign followed by
        // a digit inside a name is not replaced again.
        return QCoreApplication::translate(
                   "VersionActions",
                   "Another Quillfen process is changing %1 and did not finish within %2 "
                   "seconds; nothing was changed. Try again.")
            .arg(e.name(0), e.name(1));
    case Error::LockFailed:
        return QCoreApplication::translate("VersionActions",
                                           "Could not lock %1: %2; nothing was changed")
            .arg(e.name(0), system);
    // The swept files come first as one comma-separated list, and the last name is where they
    // were. For names x.tmp, y.tmp, dir this reads "x.tmp, y.tmp in dir had a name of ...".
    case Error::TemporariesSwept:
        return QCoreApplication::translate("VersionActions",
                                           "%1 in %2 had a name of Quillfen's temporaries and no "
                                           "other name: moved to the trash")
            .arg(allButLast(e), lastName(e));
    // Unlike most session cases, this one puts the system error into the sentence, as the reason
    // the link could not be made.
    case Error::SetAsideStuck:
        return QCoreApplication::translate("VersionActions",
                                           "%1 and %2 are one file, left so by an interrupted "
                                           "Quillfen; it could not be made a link: %3")
            .arg(e.name(0), e.name(1), system);
    // %2 appears twice. arg with several strings replaces every occurrence of each marker, so both
    // places read name(1).
    case Error::SetAsideFinished:
        return QCoreApplication::translate("VersionActions",
                                           "%1 was being set aside as %2 when a Quillfen was "
                                           "interrupted: it is a link to %2 now")
            .arg(e.name(0), e.name(1));
    // As with TemporariesSwept, the removed names come first as one list, and the name the version
    // keeps comes last.
    case Error::RenameFinished:
        return QCoreApplication::translate("VersionActions",
                                           "%1 was the second name of %2, left by a rename that a "
                                           "Quillfen did not finish: removed, the version keeps "
                                           "the name %2")
            .arg(allButLast(e), lastName(e));
    case Error::NameStays:
        return QCoreApplication::translate(
                   "VersionActions",
                   "The name %1 could not be removed, so the version has two names: %2")
            .arg(e.name(0), system);
    // The cause is told through ErrorText::of, so its sentence may come from any group, this one
    // included.
    case Error::HistoryNotWritten:
        return QCoreApplication::translate(
                   "VersionActions",
                   "The change was made, but the history %1 could not be written: %2")
            .arg(e.name(0), ErrorText::of(e.cause()));
    // This case has no sentence of its own. The cause is told as it is, so the user sees only what
    // failed beneath.
    case Error::StateNotWritten:
        return ErrorText::of(e.cause());
    // The cause's sentence comes first, and this clause follows it after a semicolon.
    case Error::StateNotTrusted:
        return QCoreApplication::translate(
                   "VersionActions",
                   "%1; nothing that relies on its keep marks and records was done")
            .arg(ErrorText::of(e.cause()));
    default:
        return QString();
    }
}

// Finding the version named and checking it against its record.
static QString ofChecks(const Error &e, const QString &system)
{
    switch (e.what) {
    // name(0) is the version named and name(1) the target; NotInFolder also gives the folder as
    // name(2).
    case Error::NotInFolder:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is not a version of %2: it is not in %3")
            .arg(e.name(0), e.name(1), e.name(2));
    case Error::NoSuchVersion:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is not a version of %2: there is no such file now "
                                           "(another program may have removed or renamed it)")
            .arg(e.name(0), e.name(1));
    case Error::VersionIsLink:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is not a version of %2: it is a link to %3")
            .arg(e.name(0), e.name(1), e.name(2));
    case Error::NotAVersionOf:
        return QCoreApplication::translate("VersionActions", "%1 is not a version of %2")
            .arg(e.name(0), e.name(1));
    // This is the only check that carries the system error, after a colon.
    case Error::CannotOpen:
        return QCoreApplication::translate("VersionActions",
                                           "%1 cannot be opened: %2; nothing was changed")
            .arg(e.name(0), system);
    case Error::RecordUnreadable:
        return QCoreApplication::translate("VersionActions",
                                           "%1 cannot be read to check it against its record; "
                                           "nothing was changed")
            .arg(e.name(0));
    case Error::WrittenWhileChecked:
        return QCoreApplication::translate("VersionActions",
                                           "%1 was written to while it was checked against its "
                                           "record; nothing was changed")
            .arg(e.name(0));
    // name(1) and name(2) are the recorded digest and the present one, already as text; nothing
    // here computes a hash.
    case Error::ContentDiffers:
        return QCoreApplication::translate("VersionActions",
                                           "%1 changed since it was recorded: its SHA-256 was %2 "
                                           "and is %3 now; nothing was changed")
            .arg(e.name(0), e.name(1), e.name(2));
    default:
        return QString();
    }
}

// Pointing the link, setting a plain target aside, holding it.
static QString ofLink(const Error &e, const QString &system, const QString &cause)
{
    // ofLink also takes the told cause because StillFollows reads it as its reason. The other
    // cases use names and the system error only.
    switch (e.what) {
    case Error::PointFailed:
        return QCoreApplication::translate("VersionActions", "Could not point %1 to %2: %3")
            .arg(e.name(0), e.name(1), system);
    case Error::ReplacedAfterCheck:
        return QCoreApplication::translate("VersionActions",
                                           "%1 was replaced or written to after it was checked; "
                                           "nothing was changed")
            .arg(e.name(0));
    // SwappedPointedBack also names where the link leads again, as %2; SwappedNotPointedBack has
    // only the one name.
    case Error::SwappedPointedBack:
        return QCoreApplication::translate("VersionActions",
                                           "%1 was replaced or written to while the link was "
                                           "pointed to it; the link leads to %2 again")
            .arg(e.name(0), e.name(1));
    case Error::SwappedNotPointedBack:
        return QCoreApplication::translate("VersionActions",
                                           "%1 was replaced or written to while the link was "
                                           "pointed to it, and the link could not be pointed back")
            .arg(e.name(0));
    case Error::NoLongerPlain:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is no longer a plain file; nothing was changed")
            .arg(e.name(0));
    case Error::AsideNameTooLong:
        return QCoreApplication::translate("VersionActions",
                                           "%1 cannot be set aside: its name with a date would be "
                                           "longer than a file name may be; nothing was changed")
            .arg(e.name(0));
    case Error::SetAsideFailed:
        return QCoreApplication::translate("VersionActions", "Could not make %1 a link: %2")
            .arg(e.name(0), system);
    // cause is the first cause as ErrorText::of tells it, or empty when the error has none, so the
    // text after the colon depends on the error carrying a cause.
    case Error::StillFollows:
        return QCoreApplication::translate("VersionActions",
                                           "%1 still follows its newest version: %2")
            .arg(e.name(0), cause);
    case Error::NoLongerLink:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is no longer a link; nothing was changed")
            .arg(e.name(0));
    case Error::AlreadyLink:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is a link already; nothing was changed")
            .arg(e.name(0));
    default:
        return QString();
    }
}

// Going back, pointing back after a failed check.
static QString ofBack(const Error &e, const QString &cause)
{
    // ofBack takes no system error: every case here is told from names and causes alone.
    switch (e.what) {
    // The reason given here is the told cause, not a system error.
    case Error::HistoryUnreadable:
        return QCoreApplication::translate("VersionActions", "Could not read the history %1: %2")
            .arg(e.name(0), cause);
    case Error::NothingToGoBackTo:
        return QCoreApplication::translate(
                   "VersionActions",
                   "No earlier version of %1 is recorded: there is nothing to go back to")
            .arg(e.name(0));
    case Error::BackGone:
        return QCoreApplication::translate(
                   "VersionActions", "%1, the version before the latest change of %2, is gone")
            .arg(e.name(0), e.name(1));
    case Error::BackNotAVersion:
        return QCoreApplication::translate("VersionActions",
                                           "The history names %1 as the version before the "
                                           "latest change of %2, but it is not a version of %2 "
                                           "now; nothing was changed")
            .arg(e.name(0), e.name(1));
    // LedNowhere, NoLongerVersion and ChangedMeanwhile are clauses without a capital or full stop,
    // so they can sit inside another sentence as its cause.
    case Error::LedNowhere:
        return QCoreApplication::translate("VersionActions", "it led nowhere before");
    case Error::NoLongerVersion:
        return QCoreApplication::translate("VersionActions", "%1 is no longer one of its versions")
            .arg(e.name(0));
    case Error::ChangedMeanwhile:
        return QCoreApplication::translate("VersionActions",
                                           "it was changed meanwhile, and leads to %1 now")
            .arg(e.name(0));
    // Under the SwitchCheck context the told first cause leads, then the link and the version it
    // was pointed back to. With a cause "the check c exited with status 1" this reads "the check c
    // exited with status 1: L was pointed back to v1".
    case Error::CheckPointedBack:
        return QCoreApplication::translate("SwitchCheck", "%1: %2 was pointed back to %3")
            .arg(cause, e.name(0), e.name(1));
    // The first cause is already told as cause. value(1) takes the second, the reason the pointing
    // back failed, and ErrorText::of tells that one as well.
    case Error::CheckNotPointedBack:
        return QCoreApplication::translate("SwitchCheck", "%1, and %2 was not pointed back: %3")
            .arg(cause, e.name(0), ErrorText::of(e.causes.value(1)));
    default:
        return QString();
    }
}

// Adding a version.
static QString ofAdd(const Error &e, const QString &system, const QString &cause)
{
    // AddUnreadable and AddedUnreadable share this clause, so both read the same words.
    const QString unreadable = QCoreApplication::translate("VersionActions", "it cannot be read");
    // notAdded and unrecorded wrap a reason in the two frames that most add cases share. They
    // capture e by reference and are used only before this function returns.
    const auto notAdded = [&](const QString &why) {
        return QCoreApplication::translate("VersionActions", "Could not add %1: %2")
            .arg(e.name(0), why);
    };
    const auto unrecorded = [&](const QString &why) {
        return QCoreApplication::translate("VersionActions",
                                           "%1 was added, but its content could not be recorded: "
                                           "%2")
            .arg(e.name(0), why);
    };
    switch (e.what) {
    // AddFailed gives the system error as its reason, while AddNoSuchFile and AddNotAFile give
    // fixed clauses instead.
    case Error::AddFailed:
        return notAdded(system);
    case Error::AddNoSuchFile:
        return notAdded(QCoreApplication::translate("VersionActions", "there is no such file"));
    case Error::AddNotAFile:
        return notAdded(QCoreApplication::translate("VersionActions", "it is not a file"));
    case Error::AddUnreadable:
        return notAdded(unreadable);
    case Error::AddCancelled:
        return QCoreApplication::translate("VersionActions", "Cancelled: %1 was not added")
            .arg(e.name(0));
    // name(0) is the file brought in, name(1) the target, and name(2) the version that already has
    // its content.
    case Error::AlreadyAVersion:
        return QCoreApplication::translate("VersionActions", "%1 is already a version of %2, as %3")
            .arg(e.name(0), e.name(1), e.name(2));
    case Error::TwinGone:
        return QCoreApplication::translate("VersionActions",
                                           "Could not add %1: the version of the same content was "
                                           "renamed or removed meanwhile; nothing was added. Try "
                                           "again.")
            .arg(e.name(0));
    // Two names are used: the file brought in, and the name a dated name was to be built for.
    case Error::AddNameTooLong:
        return QCoreApplication::translate("VersionActions",
                                           "Could not add %1: a dated name for %2 would be longer "
                                           "than a file name may be")
            .arg(e.name(0), e.name(1));
    // Both cases say the file was added but not recorded. AddedUnreadable uses the shared clause
    // and AddedNotRecorded uses the told cause.
    case Error::AddedUnreadable:
        return unrecorded(unreadable);
    case Error::AddedNotRecorded:
        return unrecorded(cause);
    default:
        return QString();
    }
}

// Recording, verifying and running; following and keeping.
static QString ofContent(const Error &e, const QString &system)
{
    switch (e.what) {
    case Error::ReadNotWhole:
        return QCoreApplication::translate(
                   "VersionActions", "%1 could not be read whole, or changed while it was read")
            .arg(e.name(0));
    case Error::ChangedWhileRead:
        return QCoreApplication::translate("VersionActions", "%1 changed while it was read")
            .arg(e.name(0));
    case Error::AllRecorded:
        return QCoreApplication::translate("VersionActions",
                                           "Every version of %1 named is recorded already")
            .arg(e.name(0));
    case Error::ChangedSinceRecorded:
        return QCoreApplication::translate("VersionActions", "%1 changed since it was recorded")
            .arg(e.name(0));
    // This case mirrors ReplacedAfterCheck, but it says the version was not run rather than that
    // nothing changed.
    case Error::ReplacedNotRun:
        return QCoreApplication::translate(
                   "VersionActions",
                   "%1 was replaced or written to after it was checked; it was not run")
            .arg(e.name(0));
    case Error::RunFailed:
        return QCoreApplication::translate("VersionActions", "Could not run %1: %2")
            .arg(e.name(0), system);
    // The advice names the Link action; only name(0), the plain file, is filled in.
    case Error::PlainFollow:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is a plain file: make it a link first (to Link); "
                                           "nothing was changed")
            .arg(e.name(0));
    case Error::FollowsAlready:
        return QCoreApplication::translate("VersionActions",
                                           "%1 follows its newest version already")
            .arg(e.name(0));
    case Error::HeldAlready:
        return QCoreApplication::translate(
                   "VersionActions", "%1 is held already: it does not follow its newest version")
            .arg(e.name(0));
    case Error::KeptAlready:
        return QCoreApplication::translate("VersionActions", "%1 is kept already").arg(e.name(0));
    case Error::NotKept:
        return QCoreApplication::translate("VersionActions", "%1 is not kept").arg(e.name(0));
    default:
        return QString();
    }
}

// Renaming a version.
static QString ofRename(const Error &e, const QString &system, const QString &cause)
{
    // notRenamed places name(0) and name(1) as the old and new names and the reason third.
    const auto notRenamed = [&](const QString &why) {
        return QCoreApplication::translate("VersionActions", "Could not rename %1 to %2: %3")
            .arg(e.name(0), e.name(1), why);
    };
    switch (e.what) {
    case Error::RenameFailed:
        return notRenamed(system);
    case Error::RenameBadName:
        // The quotes are escaped in the source string itself, so translators see them as part of
        // the text.
        return notRenamed(QCoreApplication::translate(
            "VersionActions", "a name cannot be empty, \".\" or \"..\", or contain \"/\""));
    // This case carries no reason clause, so it builds its sentence whole instead of going through
    // notRenamed.
    case Error::RenameTemporaryName:
        return QCoreApplication::translate("VersionActions",
                                           "Could not rename %1 to %2: names of this form belong "
                                           "to Quillfen's own temporary files")
            .arg(e.name(0), e.name(1));
    case Error::RenameTaken:
        return notRenamed(QCoreApplication::translate("VersionActions", "the name is taken"));
    // Up to five names are used: old name, new name, target, base and, optionally, suffix. With a,
    // b, app.exe, app, exe it reads "... which begin with app and end with .exe". With only four
    // names the suffix clause is an empty string.
    case Error::RenameLeavesList:
        return QCoreApplication::translate("VersionActions",
                                           "Renaming %1 to %2 takes it out of the list of %3's "
                                           "versions, which begin with %4%5")
            .arg(e.name(0), e.name(1), e.name(2), e.name(3),
                 e.names.size() < 5
                     ? QString()
                     : QCoreApplication::translate("VersionActions", " and end with .%1")
                           .arg(e.name(4)));
    case Error::OldNameStays:
        return QCoreApplication::translate(
                   "VersionActions",
                   "The old name %1 could not be removed, so the version has two names: %2")
            .arg(e.name(0), system);
    // One sentence carries two failures. cause is why the link could not follow the new name, and
    // system is why the old name could not be restored. name(2) is the link and name(1) the new
    // name it must be pointed to.
    case Error::NotFollowedNoWayBack:
        return notRenamed(QCoreApplication::translate(
                              "VersionActions",
                              "the link could not follow the new name (%1), and the version could "
                              "not get its old name back (%2): %3 leads nowhere until it is "
                              "pointed to %4")
                              .arg(cause, system, e.name(2), e.name(1)));
    // Only the cause is given here, because the version was renamed back and no second failure
    // happened.
    case Error::NotFollowed:
        return notRenamed(QCoreApplication::translate("VersionActions",
                                                      "the link could not follow the new name, "
                                                      "so the version keeps its old one (%1)")
                              .arg(cause));
    // The told cause is read as the reason the keep mark was lost.
    case Error::NoLongerKept:
        return QCoreApplication::translate("VersionActions", "%1 is no longer marked as kept: %2")
            .arg(e.name(0), cause);
    default:
        return QString();
    }
}

// Moving versions to the trash, and why one stays.
static QString ofTrash(const Error &e, const QString &system, const QString &cause)
{
    switch (e.what) {
    // Stays reads the told cause after a colon. With a cause told as "kept by you", it becomes "v1
    // stays: kept by you".
    case Error::Stays:
        return QCoreApplication::translate("VersionActions", "%1 stays: %2").arg(e.name(0), cause);
    // InUseStays is a whole sentence, while ReasonInUse below says the same thing as a clause.
    case Error::InUseStays:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is the version in use; it stays where it is")
            .arg(e.name(0));
    case Error::TrashFailed:
        return QCoreApplication::translate(
                   "VersionActions", "Could not move %1 to the trash (%2); it stays where it is")
            .arg(e.name(0), system);
    case Error::ChangedSinceListing:
        return QCoreApplication::translate("VersionActions",
                                           "%1 changed since the listing; nothing was moved")
            .arg(e.name(0));
    case Error::NothingToMove:
        return QCoreApplication::translate("VersionActions",
                                           "There is no %1 in %2: nothing to move")
            .arg(e.name(0), e.name(1));
    case Error::TrashNotAVersion:
        return QCoreApplication::translate("VersionActions",
                                           "%1 is not a version of %2; nothing was moved")
            .arg(e.name(0), e.name(1));
    // The Reason cases are clauses with no capital or full stop, each meant to be read into
    // another sentence.
    case Error::ReasonInUse:
        return QCoreApplication::translate("VersionActions", "it is the version in use");
    case Error::ReasonThroughLink:
        return QCoreApplication::translate("VersionActions", "the link reaches it through %1")
            .arg(e.name(0));
    case Error::ReasonBack:
        return QCoreApplication::translate("VersionActions",
                                           "Back to Previous Version returns to it");
    case Error::ReasonKept:
        return QCoreApplication::translate("VersionActions", "kept by you");
    default:
        return QString();
    }
}

QString ErrorText::ofAction(const Error &error)
{
    // The system text and the first cause's text are worked out once here and handed to every
    // group, even to groups whose cases do not use them.
    const QString system = ofSystem(error.system);
    const QString cause = error.causes.isEmpty() ? QString() : of(error.cause());
    // All eight texts are built before the loop runs, each group giving an empty string for cases
    // it does not own, and the first non-empty text in this order is returned.
    for (const QString &told :
         {ofSession(error, system), ofChecks(error, system), ofLink(error, system, cause),
          ofBack(error, cause), ofAdd(error, system, cause), ofContent(error, system),
          ofRename(error, system, cause), ofTrash(error, system, cause)}) {
        if (!told.isEmpty())
            return told;
    }
    // No group answered the case, so the error reads as an empty string.
    return QString();
}
