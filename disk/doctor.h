#ifndef DOCTOR_H
#define DOCTOR_H

#include "error.h"

#include <QFileInfo>
#include <QString>
#include <QVector>

// Looks a target over and tells what is wrong, each problem with the
// command that mends it. Changes nothing: no lock, no sweep, no trash made.
class Doctor
{
public:
    struct Finding
    {
        Error problem; // of the kind ProblemsFound, or the state's own
        QString mend; // a command line for a shell
    };

    // The target whose link is targetFile; name is how the mending commands
    // name it (as the user named it).
    static QVector<Finding> examine(const QFileInfo &targetFile, const QString &name);

    // text as one word for a shell.
    static QString quoted(const QString &text);
};

#endif // DOCTOR_H
