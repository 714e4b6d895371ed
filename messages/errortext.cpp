#include "errortext.h"

QString ErrorText::of(const Error &error)
{
    return error.what < Error::FirstFolderCase ? ofAction(error) : ofFolder(error);
}
