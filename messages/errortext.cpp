#include "errortext.h"

// Set before main(), wherever a face links this layer.
static const bool tellerSet = (Error::teller = &ErrorText::of, true);

QString ErrorText::of(const Error &error)
{
    return error.what < Error::FirstFolderCase ? ofAction(error) : ofFolder(error);
}
