#include "errortext.h"

#include <QCoreApplication>

// Each text under the context it had where the core once built it, so that
// the catalogue keeps its translation.

static QString configText(const Error &error)
{
    QString why;
    switch (error.what) {
    case Error::ConfigMissing:
        why = QCoreApplication::translate("CommandRunner", "there is no such file");
        break;
    case Error::ConfigNotRegular:
        why = QCoreApplication::translate("CommandRunner", "it is not a regular file");
        break;
    case Error::ConfigNotReadable:
        why = QCoreApplication::translate("CommandRunner", "it cannot be read");
        break;
    default:
        why = QCoreApplication::translate("CommandRunner", "it is too large or cannot be read");
    }
    return QCoreApplication::translate("CommandRunner", "Could not read the configuration %1: %2")
        .arg(error.name(0), why);
}

static QString targetText(const Error &error)
{
    switch (error.what) {
    case Error::LinkNameEmpty:
        return QCoreApplication::translate("ConfiguredTarget", "the link's name is empty");
    case Error::LinkNameIsFolder:
        return QCoreApplication::translate("ConfiguredTarget", "%1 names a folder, not a file")
            .arg(error.name(0));
    case Error::LinkNameHasSeparator:
        return QCoreApplication::translate(
                   "ConfiguredTarget",
                   "the link's name %1 holds a folder separator; name the folder as DIR")
            .arg(error.name(0));
    case Error::LinkNameHasNoParts:
        return QCoreApplication::translate(
                   "ConfiguredTarget", "the link's name %1 has neither a base name nor a suffix")
            .arg(error.name(0));
    case Error::LinkIsFolder:
        return QCoreApplication::translate("ConfiguredTarget", "%1 is a folder, not a link")
            .arg(error.name(0));
    case Error::LinkNameIsState:
        return QCoreApplication::translate("ConfiguredTarget",
                                           "%1 is the name of Quillfen's own file in each folder")
            .arg(error.name(0));
    case Error::TargetLeftOut:
        return QCoreApplication::translate("ConfiguredTarget", "The target %1 is left out: %2")
            .arg(error.name(0), ErrorText::of(error.cause()));
    case Error::TargetLeftOutAtLine:
        return QCoreApplication::translate("ConfiguredTarget",
                                           "line %1: the target %2 is left out: %3")
            .arg(error.name(0), error.name(1), ErrorText::of(error.cause()));
    case Error::TargetAmbiguous:
        return QCoreApplication::translate("ConfiguredTarget", "%1 names more than one target: %2")
            .arg(error.name(0), error.name(1));
    default:
        return QCoreApplication::translate("ConfiguredTarget", "No target %1 is configured")
            .arg(error.name(0));
    }
}

QString ErrorText::ofFolder(const Error &error)
{
    if (error.what <= Error::ConfigTooLarge)
        return configText(error);
    if (error.what <= Error::TargetNotConfigured)
        return targetText(error);
    return QString();
}
