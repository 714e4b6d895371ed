/*
 * Tells the cases of the configuration, the configured targets, the folder's state as read and as
 * written, the history and the switch check. ofFolder picks the group by comparing the case with
 * the last case of each group in turn, so each group's cases must stay together in the enum's
 * order. A case past CheckExited reads as an empty string.
 */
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
        // The default covers ConfigTooLarge and any config case not listed above.
        why = QCoreApplication::translate("CommandRunner", "it is too large or cannot be read");
    }
    // name(0) is the configuration file, and why is the clause chosen above.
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
        // The cause's own sentence follows the colon, so an error nested in any group is told in
        // full.
        return QCoreApplication::translate("ConfiguredTarget", "The target %1 is left out: %2")
            .arg(error.name(0), ErrorText::of(error.cause()));
    case Error::TargetLeftOutAtLine:
        // name(0) is the line number and name(1) the target.
        return QCoreApplication::translate("ConfiguredTarget",
                                           "line %1: the target %2 is left out: %3")
            .arg(error.name(0), error.name(1), ErrorText::of(error.cause()));
    case Error::TargetAmbiguous:
        return QCoreApplication::translate("ConfiguredTarget", "%1 names more than one target: %2")
            .arg(error.name(0), error.name(1));
    default:
        // The default covers TargetNotConfigured and any target case not listed above.
        return QCoreApplication::translate("ConfiguredTarget", "No target %1 is configured")
            .arg(error.name(0));
    }
}

// The folder's state, as read: where and why.
static QString stateReadText(const Error &error)
{
    // Each reason starts with a verb, because the closing sentence puts it right after the file's
    // name: "the folder's state s is not a regular file".
    QString why;
    switch (error.what) {
    case Error::StateNotRegular:
        why = QCoreApplication::translate("FolderState", "is not a regular file");
        break;
    case Error::StateTooLarge:
        // name(1) is the limit in MiB, already as text.
        why = QCoreApplication::translate(
                  "FolderState", "is larger than %1 MiB, more than a state of Quillfen's may be")
                  .arg(error.name(1));
        break;
    case Error::StateNotRead:
        why = QCoreApplication::translate("FolderState", "cannot be read: %1")
                  .arg(ErrorText::ofSystem(error.system));
        break;
    case Error::StateKeyTwice:
        why = QCoreApplication::translate("FolderState",
                                          "is damaged: the key \"%1\" is given twice")
                  .arg(error.name(1));
        break;
    case Error::StateNotJson:
        // name(1) is the parse error's message and name(2) the byte where it was found, both as
        // text.
        why = QCoreApplication::translate("FolderState", "is damaged: %1 at byte %2")
                  .arg(error.name(1), error.name(2));
        break;
    case Error::StateNotOurs:
        why = QCoreApplication::translate("FolderState", "is not Quillfen's");
        break;
    case Error::StateUnknownFormat:
        why = QCoreApplication::translate("FolderState",
                                          "has the format %1, which this Quillfen does not know")
                  .arg(error.name(1));
        break;
    default:
        // The default covers StateMisshapen and any read case not listed; name(1) is what was
        // found out of place.
        why = QCoreApplication::translate("FolderState",
                                          "is damaged: %1 is not what Quillfen writes there")
                  .arg(error.name(1));
    }
    return QCoreApplication::translate("FolderState", "the folder's state %1 %2")
        .arg(error.name(0), why);
}

static QString stateWriteText(const Error &error)
{
    switch (error.what) {
    case Error::StateLeftAsItIs:
        // The cause's sentence comes first, and the advice follows after a semicolon.
        return QCoreApplication::translate("FolderState",
                                           "%1; it is left as it is: mend or remove it")
            .arg(ErrorText::of(error.cause()));
    case Error::StateWouldBeTooLarge:
        return QCoreApplication::translate(
                   "FolderState",
                   "Could not write the folder's state %1: it would be larger than %2 MiB")
            .arg(error.name(0), error.name(1));
    default:
        return QCoreApplication::translate("FolderState",
                                           "Could not write the folder's state %1: %2")
            .arg(error.name(0), ErrorText::ofSystem(error.system));
    }
}

static QString historyText(const Error &error)
{
    switch (error.what) {
    case Error::HistoryLocked:
        // historyText gives only a reason clause, to be read after a colon by the sentence that
        // tells the history error.
        return QCoreApplication::translate("History", "another process kept it locked");
    case Error::HistoryNotRegular:
        // This case uses the SafeFs context and the same words as ofSystem's NotRegular text, so
        // both share one translation.
        return QCoreApplication::translate("SafeFs", "it is not a regular file");
    default:
        return ErrorText::ofSystem(error.system);
    }
}

static QString checkText(const Error &error)
{
    switch (error.what) {
    case Error::CheckNotStarted:
        return QCoreApplication::translate("SwitchCheck", "the check %1 could not be started: %2")
            .arg(error.name(0), ErrorText::ofSystem(error.system));
    case Error::CheckTimedOut:
        return QCoreApplication::translate("SwitchCheck",
                                           "the check %1 did not finish within %2 seconds")
            .arg(error.name(0), error.name(1));
    case Error::CheckSignalled:
        return QCoreApplication::translate("SwitchCheck", "the check %1 was ended by a signal")
            .arg(error.name(0));
    default:
        // The default covers CheckExited, where name(1) is the exit status.
        return QCoreApplication::translate("SwitchCheck", "the check %1 exited with status %2")
            .arg(error.name(0), error.name(1));
    }
}

QString ErrorText::ofFolder(const Error &error)
{
    // Each bound is the last case of its group, so one comparison per group is enough as long as
    // the enum keeps these groups in this order.
    if (error.what <= Error::ConfigTooLarge)
        return configText(error);
    if (error.what <= Error::TargetNotConfigured)
        return targetText(error);
    if (error.what <= Error::StateMisshapen)
        return stateReadText(error);
    if (error.what <= Error::StateWriteFailed)
        return stateWriteText(error);
    if (error.what <= Error::HistoryWriteFailed)
        return historyText(error);
    if (error.what <= Error::CheckExited)
        return checkText(error);
    return QString();
}
