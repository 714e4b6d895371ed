/*
 * Tells what the doctor finds as sentences. ofDoctor answers the folder, history, version,
 * temporary, trash and key cases itself. It hands the reason why no trash can be had to trashText,
 * and hands every other case to linkText, which treats its unlisted cases as a link leading to no
 * version.
 */
#include "errortext.h"

#include <QCoreApplication>

// Each text under the context it had where the doctor once built it, so
// that the catalogue keeps its translation.

// Why no version can be moved to the trash.
static QString trashText(const Error &error)
{
    // The switch goes by the file-system reason beneath the error, not by its case. name(1) is the
    // trash and name(2) the file system, and reasons not listed fall back to the system error's
    // own text.
    switch (error.system.reason) {
    case FsError::FolderUnresolved:
        return QCoreApplication::translate("SafeFs", "the folder cannot be resolved");
    case FsError::TrashUnwritable:
        return QCoreApplication::translate("SafeFs", "the trash %1 cannot be made or written")
            .arg(error.name(1));
    case FsError::NoTrashOnMount:
        return QCoreApplication::translate("SafeFs",
                                           "no trash can be had on the folder's file system (%1)")
            .arg(error.name(2));
    default:
        return ErrorText::ofSystem(error.system);
    }
}

static QString linkText(const Error &error)
{
    switch (error.what) {
    case Error::DoctorLinkMissing:
        return QCoreApplication::translate("Doctor", "the link %1 is missing").arg(error.name(0));
    case Error::DoctorLinkIsFile:
        return QCoreApplication::translate("Doctor", "%1 is still a plain file, not a link")
            .arg(error.name(0));
    case Error::DoctorLinkIsOther:
        return QCoreApplication::translate("Doctor", "%1 is neither a link nor a file")
            .arg(error.name(0));
    case Error::DoctorLinkDangling:
        return QCoreApplication::translate("Doctor", "%1 leads to %2, which is missing")
            .arg(error.name(0), error.name(1));
    case Error::DoctorLinkToLink:
        return QCoreApplication::translate("Doctor", "%1 leads to another link, %2")
            .arg(error.name(0), error.name(1));
    default:
        // Any case not listed above gets this sentence, with name(1) as where the link leads.
        return QCoreApplication::translate("Doctor",
                                           "%1 leads to %2, which is no version in its folder")
            .arg(error.name(0), error.name(1));
    }
}

QString ErrorText::ofDoctor(const Error &error)
{
    switch (error.what) {
    case Error::DoctorFolderUnreadable:
        return QCoreApplication::translate("Doctor", "the folder %1 is missing or cannot be read")
            .arg(error.name(0));
    case Error::DoctorFolderUnwritable:
        return QCoreApplication::translate(
                   "Doctor",
                   "the folder %1 cannot be written: no link can move and no "
                   "version be added there")
            .arg(error.name(0));
    case Error::DoctorHistoryUnreadable:
        return QCoreApplication::translate("Doctor", "the history %1 cannot be read: %2")
            .arg(error.name(0), of(error.cause()));
    // name(0) is the count of bad lines, already as text, and name(1) is the history.
    case Error::DoctorHistoryCut:
        return QCoreApplication::translate(
                   "Doctor", "%1 lines of the history %2 are cut short or not Quillfen's")
            .arg(error.name(0), error.name(1));
    case Error::DoctorVersionChanged:
        return QCoreApplication::translate("Doctor", "%1 may have changed since it was recorded")
            .arg(error.name(0));
    case Error::DoctorTemporaryLeft:
        return QCoreApplication::translate("Doctor",
                                           "%1 is a temporary that an interrupted Quillfen left")
            .arg(error.name(0));
    case Error::DoctorNoTrash:
        return QCoreApplication::translate("Doctor",
                                           "no version of %1 can be moved to the trash: %2")
            .arg(error.name(0), trashText(error));
    case Error::DoctorOrphanClaim:
        return QCoreApplication::translate("Doctor",
                                           "%1 claims a move to the trash that never finished")
            .arg(error.name(0));
    // This text sits under the CommandRunner context, with name(0) as the line number and name(1)
    // as the key.
    case Error::DoctorUnknownKey:
        return QCoreApplication::translate("CommandRunner", "line %1: unknown key %2")
            .arg(error.name(0), error.name(1));
    default:
        // Every case not listed here, the link cases among them, goes on to linkText.
        return linkText(error);
    }
}
