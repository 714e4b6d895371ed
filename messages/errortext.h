#ifndef ERRORTEXT_H
#define ERRORTEXT_H

#include "error.h"

#include <QString>

// An error told in the user's language: the one place where the window and
// the command line turn what the core found into a sentence.
class ErrorText
{
public:
    static QString of(const Error &error);
    // The system's error beneath, or what the file-system layer found.
    static QString ofSystem(const FsError &error);

private:
    // The cases of the actions on a folder.
    static QString ofAction(const Error &error);
    // The cases of the folder's state, the configuration, the doctor and
    // the checks.
    static QString ofFolder(const Error &error);
    // What the doctor finds.
    static QString ofDoctor(const Error &error);
};

#endif // ERRORTEXT_H
