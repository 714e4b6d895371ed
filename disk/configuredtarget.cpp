/*
 * Turns the configuration's TARGET and CHECK lines, or a link path from the command line, into
 * targets, each carrying why it cannot be used. problemOf checks the link's name and place, and
 * find maps what a user types to one target's index.
 */
#include "configuredtarget.h"
#include "configstore.h"
#include "folderstate.h"
#include "safefs.h"
#include "texttokens.h"

#include <QDir>

// There are two passes, so a CHECK line applies wherever it stands. It sets the command of every
// target with that link name, a later line replaces an earlier one, and a CHECK for no target is
// dropped.
QVector<ConfiguredTarget> ConfiguredTarget::fromConfig(const ConfigStore &config)
{
    QVector<ConfiguredTarget> targets;
    for (int i = 0; i < config.allUpperKeys.size(); ++i) {
        if (config.allUpperKeys.at(i) != QLatin1String("TARGET"))
            continue;
        ConfiguredTarget target;
        // The first token is the link's name, the next its directory.
        takeToken(takeToken(config.allRests.at(i), &target.fileName), &target.directory);
        target.file = QFileInfo(QDir(target.directory), target.fileName);
        // value gives 0 where the entry has no line number, which marks a target as from
        // elsewhere.
        target.line = config.allLines.value(i);
        target.problem = problemOf(target.fileName, target.file);
        targets.append(target);
    }
    for (int i = 0; i < config.allUpperKeys.size(); ++i) {
        if (config.allUpperKeys.at(i) != QLatin1String("CHECK"))
            continue;
        QString name;
        QString command;
        takeToken(takeToken(config.allRests.at(i), &name), &command);
        for (ConfiguredTarget &target : targets) {
            if (target.fileName == name)
                target.check = command;
        }
    }
    return targets;
}

// For example, "/opt/app/run" gives directory "/opt/app" and name "run"; a path with no slash, or
// one only at the start, gets "/" as its directory.
ConfiguredTarget ConfiguredTarget::atPath(const QString &linkPath)
{
    ConfiguredTarget target;
    const int slash = linkPath.lastIndexOf(QLatin1Char('/'));
    target.fileName = linkPath.mid(slash + 1);
    target.directory = slash > 0 ? linkPath.left(slash) : QStringLiteral("/");
    target.file = QFileInfo(QDir(target.directory), target.fileName);
    target.problem = problemOf(target.fileName, target.file);
    return target;
}

Error ConfiguredTarget::problemOf(const QString &fileName, const QFileInfo &file)
{
    // An absolute link path names its folder itself.
    const QString name = QDir::isAbsolutePath(fileName) ? QFileInfo(fileName).fileName() : fileName;
    if (name.isEmpty())
        return Error(Error::Configuration, Error::LinkNameEmpty);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Error(Error::Configuration, Error::LinkNameIsFolder, {fileName});
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0))
#ifdef Q_OS_WIN
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':'))
#endif
    )
        return Error(Error::Configuration, Error::LinkNameHasSeparator, {fileName});
    const QFileInfo parts(name);
    if (parts.completeBaseName().isEmpty() && parts.suffix().isEmpty())
        return Error(Error::Configuration, Error::LinkNameHasNoParts, {fileName});
    // The folder test comes after the name tests, so a bad name is told before what stands at its
    // place.
    if (file.isDir())
        return Error(Error::Configuration, Error::LinkIsFolder, {file.absoluteFilePath()});
    if (name == QLatin1String(FolderState::FileName))
        return Error(Error::Configuration, Error::LinkNameIsState, {fileName});
    return Error();
}

Error ConfiguredTarget::leftOut() const
{
    // Without a line number the message names only the label.
    if (line <= 0)
        return Error(Error::Configuration, Error::TargetLeftOut, {label()}).because(problem);
    return Error(Error::Configuration, Error::TargetLeftOutAtLine, {QString::number(line), label()})
        .because(problem);
}

QString ConfiguredTarget::label() const
{
    return directory + QLatin1Char(':') + fileName;
}

// An exact label wins first, then a single match on the link's name, then a number from 1. A
// target named "2" is therefore found before the second target is. *index is left as it was on any
// error.
Error ConfiguredTarget::find(const QVector<ConfiguredTarget> &targets, const QString &name,
                             int *index)
{
    for (int i = 0; i < targets.size(); ++i) {
        if (targets.at(i).label() == name) {
            *index = i;
            return Error();
        }
    }
    QVector<int> named;
    for (int i = 0; i < targets.size(); ++i) {
        if (targets.at(i).fileName == name || targets.at(i).file.fileName() == name)
            named.append(i);
    }
    if (named.size() == 1) {
        *index = named.first();
        return Error();
    }
    if (named.size() > 1) {
        QStringList labels;
        for (int i : qAsConst(named))
            labels << targets.at(i).label();
        return Error(Error::NoSuchTarget, Error::TargetAmbiguous,
                     {name, labels.join(QLatin1String(", "))});
    }
    bool isNumber = false;
    const int number = name.toInt(&isNumber, 10);
    if (isNumber && number >= 1 && number <= targets.size()) {
        *index = number - 1;
        return Error();
    }
    return Error(Error::NoSuchTarget, Error::TargetNotConfigured, {name});
}
