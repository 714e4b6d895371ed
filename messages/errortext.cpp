/*
 * Picks which group tells an error by where its case falls in the enum's order, and tells the
 * file-system error beneath any case.
 */
#include "errortext.h"

#include <QCoreApplication>

QString ErrorText::of(const Error &error)
{
    if (error.what < Error::FirstFolderCase)
        return ofAction(error);
    return error.what < Error::DoctorFolderUnreadable ? ofFolder(error) : ofDoctor(error);
}

QString ErrorText::ofSystem(const FsError &error)
{
    if (error.reason == FsError::NotRegular)
        return QCoreApplication::translate("SafeFs", "it is not a regular file");
    return error.text;
}
