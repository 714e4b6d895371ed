#ifndef CONFIGUREDTARGET_H
#define CONFIGUREDTARGET_H

#include "error.h"

#include <QFileInfo>
#include <QString>
#include <QVector>

class ConfigStore;

// One configured target: the link's name and its directory as a "Target"
// line gives them.
class ConfiguredTarget
{
public:
    // Every target of the configuration, in the order of its lines.
    static QVector<ConfiguredTarget> fromConfig(const ConfigStore &config);

    // The target a user names: "DIR:NAME" as the chooser shows it, the link's
    // name as configured, or its number (from 1) in the chooser's order.
    // Sets *index, or says why not (unknown, or a name that two targets share).
    static Error find(const QVector<ConfiguredTarget> &targets, const QString &name, int *index);

    // "DIR:NAME", the chooser's text.
    QString label() const;

    // The target of a link at that path, as the command line names one.
    static ConfiguredTarget atPath(const QString &linkPath);
    // Why a link of that name in that folder is no target, or none: a
    // name that is empty, "." or "..", has a separator (or a NUL) or no base
    // name nor suffix, or is the name of the folder's state file, or a
    // folder standing at the link's place.
    static Error problemOf(const QString &fileName, const QFileInfo &file);
    // This target left out for its problem, at its line where it has one.
    Error leftOut() const;

    QString fileName;
    QString directory;
    QFileInfo file; // the link's name inside the directory
    int line = 0; // of the configuration, 0 where it came from elsewhere
    Error problem; // why it cannot be used, or none
    // The command a "Check NAME COMMAND" line gives the link's name: run
    // after each pick in the window, which is undone where it fails.
    QString check;
};

#endif // CONFIGUREDTARGET_H
