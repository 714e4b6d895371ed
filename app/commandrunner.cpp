#include "commandrunner.h"
#include "textescape.h"
#include "buildwatch.h"
#include "configstore.h"
#include "doctor.h"
#include "history.h"
#include "jsonkeys.h"
#include "safefs.h"
#include "switchcheck.h"
#include "versionactions.h"
#include "versionentry.h"
#include "versionlisting.h"

#include <QElapsedTimer>
#include <QSharedPointer>
#include <QSocketNotifier>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

// VersionListing::Verified for scripts.
static const char *const VerifiedNames[] = {"unrecorded", "same", "changed"};

// A name, or null where there is none.
static QJsonValue nameOrNull(const QString &name)
{
    return name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name);
}

CommandRunner::CommandRunner(const CommandLine &line)
    : line(line)
{
}

void CommandRunner::print(const QString &text)
{
    fputs(text.toLocal8Bit().constData(), stdout);
    fflush(stdout);
}

QString CommandRunner::escaped(const QString &text)
{
    return escapedField(text);
}

void CommandRunner::printNullEnded(const QStringList &names)
{
    for (const QString &name : names) {
        const QByteArray bytes = QFile::encodeName(name);
        fwrite(bytes.constData(), 1, size_t(bytes.size()) + 1, stdout); // with its NUL
    }
    fflush(stdout);
}

void CommandRunner::complain(const QString &text, bool ownLines)
{
    // One message, one line: a name inside it cannot start another.
    const QString line = ownLines          ? text
        : text.endsWith(QLatin1Char('\n')) ? escaped(text.chopped(1)) + QLatin1Char('\n')
                                           : escaped(text);
    fputs(line.toLocal8Bit().constData(), stderr);
    fflush(stderr);
    lastComplaint = text.trimmed().remove(QRegularExpression(QStringLiteral("^quillfen: ")));
}

void CommandRunner::showUsage()
{
    fputs(CommandLine::usage().toLocal8Bit().constData(), stderr);
    fflush(stderr);
}

QByteArray CommandRunner::isoTime(qint64 msecs)
{
    // As QDateTime writes it (Qt::ISODateWithMs, UTC), without building one
    // for each of many versions.
    const qint64 days = msecs >= 0 ? msecs / 86400000 : -((-msecs + 86399999) / 86400000);
    const qint64 rest = msecs - days * 86400000;
    const QDate date = QDate(1970, 1, 1).addDays(days);
    if (date.year() < 0 || date.year() > 9999)
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
            .toString(Qt::ISODateWithMs)
            .toLatin1();
    char text[32];
    const int length
        = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year(),
                        date.month(), date.day(), int(rest / 3600000), int(rest / 60000 % 60),
                        int(rest / 1000 % 60), int(rest % 1000));
    return QByteArray(text, length);
}

QByteArray CommandRunner::jsonString(const QString &text)
{
    // Most names need no escape; the others are escaped as QJsonDocument
    // escapes them.
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c != QLatin1Char('"') && c != QLatin1Char('\\');
    if (plain)
        return '"' + text.toUtf8() + '"';
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

void CommandRunner::printJson(const QJsonValue &document)
{
    const QJsonDocument json = document.isArray() ? QJsonDocument(document.toArray())
                                                  : QJsonDocument(document.toObject());
    fputs(json.toJson(QJsonDocument::Compact).constData(), stdout);
    fputs("\n", stdout);
    fflush(stdout);
    printedJson = true;
}

int CommandRunner::run()
{
    return answered(runCommand());
}

int CommandRunner::answered(int status)
{
    // Whatever refused, a script reading JSON gets JSON, with the whole
    // message.
    if (line.json && status != Done && !printedJson)
        printJson(QJsonObject {{QStringLiteral("changed"), false},
                               {QStringLiteral("error"), lastComplaint},
                               {QStringLiteral("kind"), failureKind(status)}});
    return status;
}

int CommandRunner::refuseConfiguration(const QString &fileName)
{
    const QFileInfo file(fileName);
    const QString why = !file.exists() ? tr("there is no such file")
        : !file.isFile()               ? tr("it is not a regular file")
        : !file.isReadable()           ? tr("it cannot be read")
                                       : tr("it is too large or cannot be read");
    complain(QStringLiteral("quillfen: ")
             + tr("Could not read the configuration %1: %2").arg(file.absoluteFilePath(), why)
             + QLatin1Char('\n'));
    kind = QStringLiteral("configuration");
    return answered(Refused);
}

int CommandRunner::runCommand()
{
    if (line.command == CommandLine::Help) {
        if (line.json)
            printJson(QJsonObject {{QStringLiteral("help"), CommandLine::help()}});
        else
            print(CommandLine::help());
        return Done;
    }
    if (line.command == CommandLine::Version) {
        if (line.json)
            printJson(QJsonObject {{QStringLiteral("version"), QStringLiteral(QUILLFEN_VERSION)}});
        else
            print(QStringLiteral("quillfen " QUILLFEN_VERSION "\n"));
        return Done;
    }
    if (line.problem != CommandLine::NoProblem) {
        complain(QStringLiteral("quillfen: ") + line.problemText() + QLatin1Char('\n'));
        showUsage();
        return BadUsage;
    }
    if (line.command == CommandLine::Window) {
        complain(CommandLine::noDisplayText(), true);
        kind = QStringLiteral("no-display");
        return Refused;
    }
    targets = ConfiguredTarget::fromConfig(config);
    // A configured target that names no file in a folder is told at once;
    // the others stay usable.
    for (const ConfiguredTarget &target : qAsConst(targets)) {
        if (!target.problem.isEmpty())
            complain(QStringLiteral("quillfen: ") + target.refusalText() + QLatin1Char('\n'));
    }
    switch (line.command) {
    case CommandLine::List:
        return line.operands.isEmpty() ? listTargets() : listVersions();
    case CommandLine::Set:
        return set();
    case CommandLine::ToLink:
        return toLink();
    case CommandLine::Rename:
        return rename();
    case CommandLine::Previous:
        return previous();
    case CommandLine::History:
        return history();
    case CommandLine::Add:
        return add();
    case CommandLine::Prune:
        return prune();
    case CommandLine::Trash:
        return trash();
    case CommandLine::Follow:
    case CommandLine::Hold:
        return follow(line.command == CommandLine::Follow);
    case CommandLine::Keep:
    case CommandLine::Unkeep:
        return keep(line.command == CommandLine::Keep);
    case CommandLine::Watch:
        return watch();
    case CommandLine::Export:
        return exportState();
    case CommandLine::Import:
        return importState();
    case CommandLine::Record:
        return recordContent();
    case CommandLine::Verify:
        return verify();
    case CommandLine::Run:
        return runVersion();
    case CommandLine::Doctor:
        return doctor();
    default:
        return BadUsage;
    }
}

int CommandRunner::targetFromOperand()
{
    const QString operand = line.operands.value(0);
    QString error;
    int index = ConfiguredTarget::find(targets, operand, &error);
    // A link's absolute path names its target, configured or not, so that a
    // host needs no configuration to be driven.
    if (index < 0 && QDir::isAbsolutePath(operand)) {
        const ConfiguredTarget named = ConfiguredTarget::atPath(operand);
        for (index = 0; index < targets.size(); ++index) {
            if (targets.at(index).file.absoluteFilePath() == named.file.absoluteFilePath())
                break;
        }
        if (index == targets.size())
            targets.append(named);
    }
    kind = QStringLiteral("no-such-target");
    if (index < 0) {
        complain(QStringLiteral("quillfen: ") + error + QLatin1Char('\n'));
        return -1;
    }
    // Nothing is done to a target that names no file of its own.
    if (!targets.at(index).problem.isEmpty()) {
        complain(QStringLiteral("quillfen: ")
                 + tr("%1 is no target: %2").arg(operand, targets.at(index).problem)
                 + QLatin1Char('\n'));
        return -1;
    }
    kind.clear();
    return index;
}

int CommandRunner::readTarget(VersionListing *listing)
{
    const int target = targetFromOperand();
    if (target < 0)
        return BadUsage;
    *listing = VersionListing::read(targets.at(target).file);
    if (!readable(*listing))
        return Refused;
    if (listing->undecodable > 0)
        complain(QStringLiteral("quillfen: ")
                 + tr("%1 entries of %2 left out: their names are not valid UTF-8, so they can "
                      "be neither shown nor changed exactly")
                       .arg(QString::number(listing->undecodable), listing->linkName())
                 + QLatin1Char('\n'));
    if (!listing->state.problem().isEmpty())
        complain(QStringLiteral("quillfen: ")
                 + tr("%1; read as no following and no kept versions").arg(listing->state.problem())
                 + QLatin1Char('\n'));
    return Done;
}

int CommandRunner::actionTarget(QFileInfo *file)
{
    VersionListing listing;
    if (const int status = readTarget(&listing))
        return status;
    *file = QFileInfo(listing.dir.absoluteFilePath(listing.linkName()));
    return Done;
}

bool CommandRunner::readable(const VersionListing &listing)
{
    if (listing.directoryReadable())
        return true;
    kind = QStringLiteral("unreadable-folder");
    complain(
        QStringLiteral("quillfen: ")
        + tr("The directory %1 does not exist or cannot be read.").arg(listing.dir.absolutePath())
        + QLatin1Char('\n'));
    return false;
}

QString CommandRunner::kindOf(const ActionResult &result)
{
    switch (result.refusal) {
    case ActionResult::NotAVersion:
        return QStringLiteral("not-a-version");
    case ActionResult::Busy:
        return QStringLiteral("busy");
    case ActionResult::LeavesList:
        return QStringLiteral("leaves-list");
    case ActionResult::BadName:
        return QStringLiteral("bad-name");
    case ActionResult::StateUnreadable:
        return QStringLiteral("state-unreadable");
    case ActionResult::ContentChanged:
        return QStringLiteral("content-changed");
    default:
        return QStringLiteral("refused");
    }
}

int CommandRunner::statusOf(const QString &kind)
{
    static const QStringList usage {
        QStringLiteral("usage"),         QStringLiteral("no-such-target"),
        QStringLiteral("not-a-version"), QStringLiteral("leaves-list"),
        QStringLiteral("bad-name"),      QStringLiteral("not-an-export")};
    return usage.contains(kind)            ? BadUsage
        : kind == QLatin1String("partial") ? PartlyDone
                                           : Refused;
}

QString CommandRunner::failureKind(int status) const
{
    if (!kind.isEmpty())
        return kind;
    return status == BadUsage  ? QStringLiteral("usage")
        : status == PartlyDone ? QStringLiteral("partial")
                               : QStringLiteral("refused");
}

int CommandRunner::finish(const ActionResult &result, const QStringList &printed)
{
    // What is so already is done: a note in text, the answer in JSON.
    const bool alreadyDone = !result.ok && result.refusal == ActionResult::AlreadyDone;
    int status = Done;
    if (!result.ok && !alreadyDone) {
        const bool notAVersion = result.refusal == ActionResult::NotAVersion;
        const bool leaves = result.refusal == ActionResult::LeavesList;
        // Each problem of several on a line of its own.
        const QStringList problems
            = result.problems.isEmpty() ? QStringList {result.message} : result.problems;
        // A pick refused for a changed content can be forced, and so can
        // what relies on a folder's state that cannot be read.
        const bool changedContent = result.refusal == ActionResult::ContentChanged;
        for (const QString &problem : problems)
            complain(
                QStringLiteral("quillfen: ")
                + (changedContent ? tr("%1; --force picks it all the same").arg(problem)
                       : result.refusal == ActionResult::StateUnreadable
                       ? tr("%1; --force goes ahead all the same").arg(problem)
                       : notAVersion
                       ? tr("%1; --list %2 shows the versions").arg(problem, line.operands.value(0))
                       : leaves ? tr("%1; --force renames it all the same").arg(problem)
                                : problem)
                + QLatin1Char('\n'));
        status = result.changed ? PartlyDone : statusOf(kindOf(result));
    } else if (alreadyDone && !line.json) {
        for (const QString &note :
             result.problems.isEmpty() ? QStringList {result.message} : result.problems)
            complain(QStringLiteral("quillfen: ") + note + QLatin1Char('\n'));
    }
    if (!result.warning.isEmpty())
        complain(QStringLiteral("quillfen: ") + result.warning + QLatin1Char('\n'));
    if (!result.unfinished.isEmpty() && !line.json)
        complain(QStringLiteral("quillfen: ")
                 + tr("%1 is newer, but still being written: --watch or the window points the "
                      "link to it once it is finished")
                       .arg(result.unfinished.join(QLatin1String(", ")))
                 + QLatin1Char('\n'));
    // What was done is told also where the action then failed.
    if (line.json) {
        QJsonObject answer = resultJson(result);
        if (status != Done) {
            answer.insert(QStringLiteral("error"), result.message);
            answer.insert(QStringLiteral("kind"),
                          status == PartlyDone ? QStringLiteral("partial") : kindOf(result));
        }
        printJson(answer);
    } else if (line.dryRun && status == Done) {
        print(planText(result));
    } else if (status == Done || status == PartlyDone) {
        for (const QString &name : printed) {
            if (!name.isEmpty())
                print(escaped(name) + QLatin1Char('\n'));
        }
    }
    return status;
}

QJsonObject CommandRunner::resultJson(const ActionResult &result) const
{
    QJsonObject object {{QStringLiteral("changed"), result.changed},
                        {QStringLiteral("dry_run"), result.dryRun},
                        {QStringLiteral("before"), nameOrNull(result.before)},
                        {QStringLiteral("after"), nameOrNull(result.after)}};
    if (!result.added.isEmpty())
        object.insert(QStringLiteral("added"), result.added);
    if (!result.setAside.isEmpty())
        object.insert(QStringLiteral("set_aside"), result.setAside);
    if (!result.renamedFrom.isEmpty())
        object.insert(QStringLiteral("renamed"),
                      QJsonObject {{QStringLiteral("from"), result.renamedFrom},
                                   {QStringLiteral("to"), QFileInfo(result.path).fileName()}});
    if (!result.existing.isEmpty())
        object.insert(QStringLiteral("version"), result.existing);
    if (result.followsChanged || line.command == CommandLine::Follow
        || line.command == CommandLine::Hold)
        object.insert(QStringLiteral("follows"), result.follows);
    if (!result.unfinished.isEmpty())
        object.insert(QStringLiteral("unfinished"), QJsonArray::fromStringList(result.unfinished));
    if (!result.verified.isEmpty()) {
        QJsonArray versions;
        printVerified(line.operands.value(0), result.verified, &versions);
        object.insert(QStringLiteral("versions"), versions);
    }
    if (line.command == CommandLine::Keep || line.command == CommandLine::Unkeep)
        object.insert(QStringLiteral("kept"), line.command == CommandLine::Keep);
    if (line.command == CommandLine::Prune || line.command == CommandLine::Trash)
        object.insert(QStringLiteral("trashed"), QJsonArray::fromStringList(result.trashed));
    if (line.command == CommandLine::Prune || line.command == CommandLine::Trash) {
        QJsonArray kept;
        for (const auto &version : result.kept)
            kept.append(QJsonObject {{QStringLiteral("name"), version.first},
                                     {QStringLiteral("reason"), version.second}});
        object.insert(QStringLiteral("kept"), kept);
    }
    return object;
}

// What a dry run would do, a line for each change.
QString CommandRunner::planText(const ActionResult &result) const
{
    QStringList lines;
    const QString linkName = QFileInfo(line.operands.value(0)).fileName();
    if (!result.setAside.isEmpty())
        lines << tr("would set the plain file %1 aside as %2").arg(linkName, result.setAside);
    if (!result.renamedFrom.isEmpty())
        lines << tr("would rename %1 to %2")
                     .arg(result.renamedFrom, QFileInfo(result.path).fileName());
    if (!result.added.isEmpty())
        lines << tr("would add %1 as %2")
                     .arg(QFileInfo(line.operands.value(1)).fileName(), result.added);
    if (result.before != result.after && result.setAside != result.after)
        lines << (result.before.isEmpty() ? tr("would point the link to %1").arg(result.after)
                                          : tr("would point the link to %1 instead of %2")
                                                .arg(result.after, result.before));
    if (result.followsChanged)
        lines << (result.follows ? tr("would make %1 follow its newest version").arg(linkName)
                                 : tr("would hold %1 where it is").arg(linkName));
    if (line.command == CommandLine::Keep && result.changed)
        lines << tr("would keep %1").arg(result.existing);
    if (line.command == CommandLine::Unkeep && result.changed)
        lines << tr("would no longer keep %1").arg(result.existing);
    for (const ActionResult::Verification &version : result.verified) {
        if (version.state == QLatin1String("recorded"))
            lines << tr("would record %1").arg(version.name);
    }
    lines << result.trashed;
    for (const auto &version : result.kept)
        lines << tr("kept: %1, as %2").arg(version.first, version.second);
    if (!result.changed)
        lines << tr("nothing would change");
    for (QString &planned : lines)
        planned = escaped(planned);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString CommandRunner::stateOf(const VersionListing &listing) const
{
    if (listing.targetIndex < 0) {
        const QString linkPath = listing.linkPath();
        return SafeFs::isSymLink(linkPath)
            ? tr("(link to %1, which is missing)").arg(SafeFs::linkTarget(linkPath))
            : tr("(missing)");
    }
    const VersionEntry &target = listing.entries.at(listing.targetIndex);
    if (!target.isLink)
        return tr("(plain file)");
    const int current = listing.currentIndex();
    return current >= 0 ? listing.entries.at(current).name : target.linkTarget;
}

int CommandRunner::listTargets()
{
    QJsonArray all;
    QStringList names;
    for (int i = 0; i < targets.size(); ++i) {
        const QString &problem = targets.at(i).problem;
        if (!problem.isEmpty()) {
            if (line.json)
                all.append(QJsonObject {{QStringLiteral("number"), i + 1},
                                        {QStringLiteral("dir"), targets.at(i).directory},
                                        {QStringLiteral("name"), targets.at(i).fileName},
                                        {QStringLiteral("state"), QStringLiteral("refused")},
                                        {QStringLiteral("error"), problem}});
            else if (!line.null)
                print(QStringLiteral("%1\t%2\t%3\n")
                          .arg(QString::number(i + 1), escaped(targets.at(i).label()),
                               escaped(tr("(left out: %1)").arg(problem))));
            continue;
        }
        if (line.null) {
            if (!names.contains(targets.at(i).file.fileName()))
                names << targets.at(i).file.fileName();
            continue;
        }
        const VersionListing listing = VersionListing::read(targets.at(i).file);
        if (!line.json) {
            print(QStringLiteral("%1\t%2\t%3\t%4\n")
                      .arg(QString::number(i + 1), escaped(targets.at(i).label()),
                           escaped(stateOf(listing)),
                           listing.follows() ? tr("follows the newest") : tr("held")));
            continue;
        }
        const QString linkPath = listing.linkPath();
        const bool isLink = SafeFs::isSymLink(linkPath);
        const QString state = isLink   ? QStringLiteral("link")
            : SafeFs::exists(linkPath) ? QStringLiteral("plain")
                                       : QStringLiteral("missing");
        all.append(QJsonObject {
            {QStringLiteral("number"), i + 1},
            {QStringLiteral("dir"), listing.dir.absolutePath()},
            {QStringLiteral("name"), listing.linkName()},
            {QStringLiteral("state"), state},
            {QStringLiteral("follows"), listing.follows()},
            {QStringLiteral("link"),
             nameOrNull(isLink ? QFileInfo(SafeFs::linkTarget(linkPath)).fileName() : QString())}});
    }
    if (line.null)
        printNullEnded(names);
    else if (line.json)
        printJson(QJsonObject {{QStringLiteral("targets"), all}});
    return Done;
}

int CommandRunner::listVersions()
{
    VersionListing listing;
    if (const int status = readTarget(&listing))
        return status;
    // Only what is printed is made, and the versions' JSON is written as
    // text, so that a folder of many versions lists as fast as it is read.
    QString lines;
    QStringList names;
    QByteArray versions;
    const QString keptMark = QLatin1Char('\t') + tr("kept");
    for (int i = 0; i < listing.entries.size(); ++i) {
        if (!listing.isVersion(i))
            continue;
        const VersionEntry &entry = listing.entries.at(i);
        if (line.null) {
            names << entry.name;
        } else if (!line.json) {
            lines += (listing.isCurrent(i) ? QLatin1String("* ") : QLatin1String("  "))
                + escaped(entry.name) + (listing.isKept(i) ? keptMark : QString())
                + QLatin1Char('\n');
        } else {
            // The keys in the order QJsonDocument writes them.
            versions += versions.isEmpty() ? "{\"birth\":" : ",{\"birth\":";
            versions
                += entry.birthKnown ? '"' + isoTime(entry.birthMsecs) + '"' : QByteArray("null");
            versions += listing.isCurrent(i) ? ",\"current\":true" : ",\"current\":false";
            versions += listing.isKept(i) ? ",\"kept\":true" : ",\"kept\":false";
            versions += ",\"name\":" + jsonString(entry.name)
                + ",\"size\":" + QByteArray::number(entry.size) + ",\"verified\":\""
                + VerifiedNames[listing.verified(i)] + "\"}";
        }
    }
    if (line.null) {
        printNullEnded(names);
        return Done;
    }
    if (!line.json) {
        print(lines);
        return Done;
    }
    const QJsonObject target {{QStringLiteral("dir"), listing.dir.absolutePath()},
                              {QStringLiteral("name"), listing.linkName()},
                              {QStringLiteral("follows"), listing.follows()}};
    const QByteArray text = "{\"target\":" + QJsonDocument(target).toJson(QJsonDocument::Compact)
        + ",\"versions\":[" + versions + "]}\n";
    fwrite(text.constData(), 1, size_t(text.size()), stdout);
    fflush(stdout);
    printedJson = true;
    return Done;
}

int CommandRunner::set()
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    VersionActions actions(target, line.dryRun);
    actions.setForce(line.force);
    return finish(checked(target, actions.pick(line.operands.at(1))), QStringList());
}

int CommandRunner::toLink()
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    const ActionResult result = VersionActions(target, line.dryRun).toLink();
    return finish(result, {result.setAside});
}

int CommandRunner::rename()
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    return finish(VersionActions(target, line.dryRun)
                      .rename(line.operands.at(1), line.operands.at(2), line.force),
                  QStringList());
}

int CommandRunner::previous()
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    VersionActions actions(target, line.dryRun);
    actions.setForce(line.force);
    const ActionResult result = checked(target, actions.goBack());
    return finish(result, {result.ok ? result.after : QString()});
}

int CommandRunner::history()
{
    QString link;
    if (!line.operands.isEmpty()) {
        const int target = targetFromOperand();
        if (target < 0)
            return BadUsage;
        link = targets.at(target).file.absoluteFilePath();
    }
    bool ok = true;
    QString error;
    int skipped = 0;
    const QVector<History::Record> records = History::read(&ok, &error, &skipped);
    if (ok && skipped > 0)
        complain(QStringLiteral("quillfen: ")
                 + tr("%1 lines of the history %2 are cut short or not Quillfen's, and are left "
                      "out")
                       .arg(QString::number(skipped), History::filePath())
                 + QLatin1Char('\n'));
    if (!ok) {
        complain(QStringLiteral("quillfen: ")
                 + tr("Could not read the history %1: %2").arg(History::filePath(), error)
                 + QLatin1Char('\n'));
        kind = QStringLiteral("io");
        return Refused;
    }
    QString lines;
    QJsonArray changes;
    for (const History::Record &record : records) {
        if (!link.isEmpty() && !History::sameLink(record.link, link))
            continue;
        lines += QStringLiteral("%1\t%2\t%3\t%4\n")
                     .arg(record.time.toUTC().toString(Qt::ISODateWithMs), escaped(record.link),
                          escaped(record.before), escaped(record.after));
        changes.append(
            QJsonObject {{QStringLiteral("time"), record.time.toUTC().toString(Qt::ISODateWithMs)},
                         {QStringLiteral("link"), record.link},
                         {QStringLiteral("before"), nameOrNull(record.before)},
                         {QStringLiteral("after"), nameOrNull(record.after)}});
    }
    if (line.json)
        printJson(changes);
    else
        print(lines);
    return Done;
}

int CommandRunner::add()
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    VersionActions actions(target, line.dryRun);
    actions.setForce(line.force);
    const QString name = QFileInfo(line.operands.at(1)).fileName();
    bool drawn = false;
    // The bytes told are those of the phase the add is in.
    auto phase = QSharedPointer<VersionActions::Phase>::create(VersionActions::Copying);
    actions.setPhaseReport([phase, name, &drawn](VersionActions::Phase now) {
        *phase = now;
        if (now == VersionActions::Publishing && drawn)
            fputs(QStringLiteral("\r%1\x1b[K")
                      .arg(tr("Adding %1").arg(name))
                      .toLocal8Bit()
                      .constData(),
                  stderr);
    });
    showProgress(
        &actions,
        [name, phase](const QString &done, const QString &total) {
            return *phase == VersionActions::Checking
                ? tr("Checking %1 against the versions: %2 of %3").arg(name, done, total)
                : tr("Copying %1: %2 of %3").arg(name, done, total);
        },
        &drawn);
    const ActionResult result = checked(target, actions.add(line.operands.at(1), line.use));
    if (drawn)
        fputs("\n", stderr);
    return finish(result, {result.ok ? QFileInfo(result.path).fileName() : QString()});
}

int CommandRunner::prune()
{
    const int target = targetFromOperand();
    if (target < 0)
        return BadUsage;
    bool isNumber = false;
    const int keep = line.operands.at(1).toInt(&isNumber, 10);
    if (!isNumber || keep < 0) {
        complain(
            QStringLiteral("quillfen: ")
            + tr("KEEP must be a number of versions, 0 or more, not %1").arg(line.operands.at(1))
            + QLatin1Char('\n'));
        showUsage();
        kind = QStringLiteral("usage");
        return BadUsage;
    }
    const VersionListing listing = VersionListing::read(targets.at(target).file);
    if (!readable(listing))
        return Refused;
    const QFileInfo link(listing.dir.absoluteFilePath(listing.linkName()));
    VersionActions actions(link, line.dryRun);
    actions.setForce(line.force);
    const ActionResult result = actions.cleanUp(keep);
    return finish(result, result.trashed);
}

int CommandRunner::trash()
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    VersionActions actions(target, line.dryRun);
    actions.setForce(line.force);
    const ActionResult result = actions.moveToTrash({line.operands.at(1)});
    return finish(result, result.trashed);
}

int CommandRunner::follow(bool on)
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    const ActionResult result = checked(target, VersionActions(target, line.dryRun).follow(on));
    return finish(result, {on && result.ok ? result.after : QString()});
}

int CommandRunner::keep(bool on)
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    return finish(VersionActions(target, line.dryRun).keep(line.operands.at(1), on), QStringList());
}

bool CommandRunner::namedTargets(QVector<QFileInfo> *links)
{
    if (line.operands.isEmpty()) {
        for (const ConfiguredTarget &target : qAsConst(targets)) {
            if (target.problem.isEmpty())
                links->append(target.file);
        }
        return true;
    }
    const QStringList operands = line.operands;
    for (const QString &operand : operands) {
        line.operands = QStringList {operand};
        const int index = targetFromOperand();
        if (index < 0)
            return false;
        links->append(targets.at(index).file);
    }
    line.operands = operands;
    return true;
}

int CommandRunner::watch()
{
    QVector<QFileInfo> links;
    if (!namedTargets(&links))
        return BadUsage;
    if (links.isEmpty()) {
        complain(QStringLiteral("quillfen: ") + tr("there is no target to watch")
                 + QLatin1Char('\n'));
        return BadUsage;
    }
    BuildWatch buildWatch;
    QObject::connect(
        &buildWatch, &BuildWatch::followed,
        [this](const QString &linkPath, const ActionResult &result) {
            if (!result.ok) {
                complain(QStringLiteral("quillfen: ") + escaped(linkPath) + QStringLiteral(": ")
                         + result.message + QLatin1Char('\n'));
                return;
            }
            if (!result.warning.isEmpty())
                complain(QStringLiteral("quillfen: ") + result.warning + QLatin1Char('\n'));
            if (line.json)
                printJson(QJsonObject {{QStringLiteral("link"), linkPath},
                                       {QStringLiteral("before"), nameOrNull(result.before)},
                                       {QStringLiteral("after"), nameOrNull(result.after)}});
            else
                print(QStringLiteral("%1\t%2\t%3\n")
                          .arg(escaped(linkPath), escaped(result.before), escaped(result.after)));
        });
    const int stop = SafeFs::stopRequests();
    QSocketNotifier stopped(stop, QSocketNotifier::Read);
    stopped.setEnabled(stop >= 0);
    QObject::connect(&stopped, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    buildWatch.setTargets(links);
    QCoreApplication::exec();
    return Done;
}

int CommandRunner::exportState()
{
    QVector<QFileInfo> links;
    if (!namedTargets(&links))
        return BadUsage;
    QJsonArray all;
    bool unreadable = false;
    for (const QFileInfo &link : qAsConst(links)) {
        const VersionListing listing = VersionListing::read(link);
        // An export read as no marks would take them away where it is
        // imported: none is written.
        if (!listing.state.problem().isEmpty()) {
            complain(QStringLiteral("quillfen: ") + listing.state.problem() + QLatin1Char('\n'));
            unreadable = true;
            continue;
        }
        const int current = listing.currentIndex();
        QStringList kept;
        for (int i = 0; i < listing.entries.size(); ++i) {
            if (listing.isKept(i))
                kept << listing.entries.at(i).name;
        }
        all.append(
            QJsonObject {{QStringLiteral("folder"), listing.dir.absolutePath()},
                         {QStringLiteral("link"), listing.linkName()},
                         {QStringLiteral("version"),
                          nameOrNull(current >= 0 ? listing.entries.at(current).name : QString())},
                         {QStringLiteral("follows"), listing.follows()},
                         {QStringLiteral("kept"), QJsonArray::fromStringList(kept)}});
    }
    if (unreadable) {
        kind = QStringLiteral("state-unreadable");
        return Refused;
    }
    printJson(
        QJsonObject {{QStringLiteral("quillfen-export"), 1}, {QStringLiteral("targets"), all}});
    return Done;
}

int CommandRunner::importState()
{
    const QString fileName = line.operands.at(0);
    QFile file;
    const bool opened = fileName == QLatin1String("-")
        ? file.open(stdin, QIODevice::ReadOnly)
        : (file.setFileName(fileName), file.open(QIODevice::ReadOnly));
    QJsonParseError parsed {};
    const QByteArray text = opened ? file.read(16 * 1024 * 1024) : QByteArray();
    // Looked for before the parse, which loses memory over a key given twice.
    const QString repeated = JsonKeys::firstRepeated(text);
    const QJsonDocument document
        = repeated.isEmpty() ? QJsonDocument::fromJson(text, &parsed) : QJsonDocument();
    const QJsonValue entries = document.object().value(QStringLiteral("targets"));
    const QString why = !opened ? file.errorString()
        : !repeated.isEmpty()   ? tr("the key \"%1\" is given twice in one object").arg(repeated)
        : parsed.error != QJsonParseError::NoError ? parsed.errorString()
                                                   : importProblem(document.object());
    if (!why.isEmpty()) {
        complain(QStringLiteral("quillfen: ")
                 + tr("%1 is not a state written by --export: %2").arg(fileName, why)
                 + QLatin1Char('\n'));
        kind = QStringLiteral("not-an-export");
        return BadUsage;
    }
    bool anyChanged = false;
    bool anyProblem = false;
    QJsonArray answers;
    QStringList lines;
    for (const QJsonValue &value : entries.toArray()) {
        const QJsonObject entry = value.toObject();
        const QString folder = entry.value(QStringLiteral("folder")).toString();
        const QString linkName = entry.value(QStringLiteral("link")).toString();
        const QString linkPath = QDir(folder).absoluteFilePath(linkName);
        QStringList problems;
        const auto told = [&](const ActionResult &result, const QString &done) {
            if (result.changed && !done.isEmpty())
                lines << escaped(linkPath) + QStringLiteral(": ") + escaped(done);
            anyChanged = anyChanged || result.changed;
            if (!result.ok && result.refusal != ActionResult::AlreadyDone)
                problems << result.message;
        };
        const ConfiguredTarget target = ConfiguredTarget::atPath(linkPath);
        if (!QDir::isAbsolutePath(folder) || !target.problem.isEmpty()) {
            problems << tr("%1 is no target: %2")
                            .arg(linkPath,
                                 target.problem.isEmpty() ? tr("the folder is not absolute")
                                                          : target.problem);
        } else {
            VersionActions actions(target.file, line.dryRun);
            const bool follows = entry.value(QStringLiteral("follows")).toBool();
            const QString version = entry.value(QStringLiteral("version")).toString();
            if (follows) {
                const ActionResult result = actions.follow(true);
                told(result,
                     result.before != result.after
                         ? tr("follows its newest version, %1").arg(result.after)
                         : tr("follows its newest version"));
            } else {
                if (!version.isEmpty()) {
                    const ActionResult result = actions.pick(version, false);
                    told(result, tr("leads to %1").arg(version));
                }
                const ActionResult result = actions.follow(false);
                told(result, tr("held where it is"));
            }
            QStringList wanted;
            for (const QJsonValue &name : entry.value(QStringLiteral("kept")).toArray())
                wanted << name.toString();
            const VersionListing listing = VersionListing::read(target.file);
            for (const QString &name : qAsConst(wanted))
                told(actions.keep(name, true), tr("keeps %1").arg(name));
            for (const QString &name : listing.state.kept(listing.linkName())) {
                if (!wanted.contains(name) && listing.indexOf(name) >= 0)
                    told(actions.keep(name, false), tr("no longer keeps %1").arg(name));
            }
        }
        for (const QString &problem : qAsConst(problems))
            complain(QStringLiteral("quillfen: ") + problem + QLatin1Char('\n'));
        anyProblem = anyProblem || !problems.isEmpty();
        answers.append(
            QJsonObject {{QStringLiteral("link"), linkPath},
                         {QStringLiteral("problems"), QJsonArray::fromStringList(problems)}});
    }
    const int status = !anyProblem ? Done : anyChanged ? PartlyDone : Refused;
    if (line.json) {
        QJsonObject answer {{QStringLiteral("changed"), anyChanged},
                            {QStringLiteral("dry_run"), line.dryRun},
                            {QStringLiteral("targets"), answers}};
        if (status != Done)
            answer.insert(QStringLiteral("error"), lastComplaint);
        printJson(answer);
    } else {
        for (const QString &done : qAsConst(lines))
            print((line.dryRun ? tr("would change %1").arg(done) : done) + QLatin1Char('\n'));
    }
    return status;
}

QString CommandRunner::oddlyTyped(const QJsonObject &entry)
{
    const auto absentOr = [&](const char *key, bool (QJsonValue::*isKind)() const) {
        const QJsonValue value = entry.value(QLatin1String(key));
        return value.isUndefined() || (value.*isKind)();
    };
    if (!absentOr("folder", &QJsonValue::isString))
        return QStringLiteral("folder");
    if (!absentOr("version", &QJsonValue::isString)
        && !entry.value(QStringLiteral("version")).isNull())
        return QStringLiteral("version");
    if (!absentOr("follows", &QJsonValue::isBool))
        return QStringLiteral("follows");
    bool names = absentOr("kept", &QJsonValue::isArray);
    for (const QJsonValue &name : entry.value(QStringLiteral("kept")).toArray())
        names = names && name.isString();
    return names ? QString() : QStringLiteral("kept");
}

QString CommandRunner::importProblem(const QJsonObject &document)
{
    const QJsonValue entries = document.value(QStringLiteral("targets"));
    if (!entries.isArray() || document.value(QStringLiteral("quillfen-export")).toInt() != 1)
        return tr("its format is unknown");
    // A link elsewhere than in its folder is not ours: nothing of the file
    // is applied.
    for (const QJsonValue &entry : entries.toArray()) {
        const QString link = entry.toObject().value(QStringLiteral("link")).toString();
        if (!VersionActions::isPlainName(link))
            return tr("the link name \"%1\" is no name of a file in its folder").arg(link);
        // A value of another kind would be read as off or none.
        const QString odd = oddlyTyped(entry.toObject());
        if (!odd.isEmpty())
            return tr("\"%1\" of %2 is not of the kind --export writes").arg(odd, link);
    }
    return QString();
}

void CommandRunner::printVerified(const QString &label,
                                  const QVector<ActionResult::Verification> &verified,
                                  QJsonArray *json) const
{
    const auto hex = [](const QByteArray &hash) {
        return hash.isEmpty() ? QJsonValue(QJsonValue::Null)
                              : QJsonValue(QString::fromLatin1(hash.toHex()));
    };
    for (const ActionResult::Verification &version : verified) {
        if (json)
            json->append(QJsonObject {{QStringLiteral("target"), label},
                                      {QStringLiteral("name"), version.name},
                                      {QStringLiteral("state"), version.state},
                                      {QStringLiteral("recorded"), hex(version.recorded)},
                                      {QStringLiteral("present"), hex(version.present)}});
        else
            print(escaped(label) + QLatin1Char('\t') + escaped(version.name) + QLatin1Char('\t')
                  + version.state + QLatin1Char('\n'));
    }
}

// The progress of a hash, for showProgress.
static QString hashing(const QString &done, const QString &total)
{
    return CommandRunner::tr("Hashing: %1 of %2").arg(done, total);
}

int CommandRunner::recordContent()
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    VersionActions actions(target, line.dryRun);
    bool drawn = false;
    showProgress(&actions, hashing, &drawn);
    const ActionResult result = actions.recordContent(line.operands.mid(1));
    if (drawn)
        fputs("\n", stderr);
    QStringList names;
    for (const ActionResult::Verification &version : result.verified)
        names << version.name;
    return finish(result, names);
}

int CommandRunner::verify()
{
    QVector<QFileInfo> links;
    const QStringList versions = line.operands.mid(1);
    line.operands = line.operands.mid(0, 1);
    if (!namedTargets(&links))
        return BadUsage;
    int status = Done;
    QJsonArray all;
    for (const QFileInfo &link : qAsConst(links)) {
        const VersionListing listing = VersionListing::read(link);
        if (!readable(listing)) {
            status = Refused;
            continue;
        }
        VersionActions actions(link);
        bool drawn = false;
        showProgress(&actions, hashing, &drawn);
        const ActionResult result = actions.verify(versions);
        if (drawn)
            fputs("\n", stderr);
        if (!result.ok) {
            for (const QString &problem :
                 result.problems.isEmpty() ? QStringList {result.message} : result.problems)
                complain(QStringLiteral("quillfen: ") + problem + QLatin1Char('\n'));
            status = result.refusal == ActionResult::NotAVersion ? BadUsage : Refused;
            kind = kindOf(result);
        }
        printVerified(link.absoluteFilePath(), result.verified, line.json ? &all : nullptr);
    }
    if (line.json) {
        QJsonObject answer {{QStringLiteral("changed"), false}, {QStringLiteral("versions"), all}};
        if (status != Done) {
            answer.insert(QStringLiteral("error"), lastComplaint);
            answer.insert(QStringLiteral("kind"), failureKind(status));
        }
        printJson(answer);
    }
    return status;
}

int CommandRunner::runVersion()
{
    QFileInfo target;
    if (const int status = actionTarget(&target))
        return status;
    int status = -1;
    VersionActions actions(target);
    actions.setForce(line.force);
    const ActionResult result = actions.run(line.operands.at(1), line.operands.mid(2), &status);
    // Where it ran in a process of its own (Windows), its status is ours.
    if (result.ok)
        return status;
    return finish(result, QStringList());
}

ActionResult CommandRunner::checked(const QFileInfo &target, const ActionResult &switched)
{
    if (!line.checkGiven)
        return switched;
    const SwitchCheck check(target, line.check, line.checkTimeout);
    const ActionResult result = check.checked(switched);
    fputs(check.output().constData(), stderr);
    fflush(stderr);
    return result;
}

int CommandRunner::doctor()
{
    // The mending commands name a target as the user did, else by its path.
    const QStringList names = line.operands;
    QVector<QFileInfo> links;
    if (!namedTargets(&links))
        return BadUsage;
    QVector<QPair<QString, Doctor::Finding>> found;
    const QString configFile = QFileInfo(ConfigStore::foundFile(options)).absoluteFilePath();
    const auto edit = [&configFile](int line) {
        return tr("edit line %1 of %2").arg(QString::number(line), configFile);
    };
    // A configuration line that names no usable target, or that no one reads.
    for (const ConfiguredTarget &target : qAsConst(targets)) {
        if (names.isEmpty() && !target.problem.isEmpty())
            found.append({target.label(), {target.refusalText(), edit(target.line)}});
    }
    for (const int i : config.unknownEntries()) {
        if (names.isEmpty())
            found.append({configFile,
                          {tr("line %1: unknown key %2")
                               .arg(QString::number(config.allLines.at(i)), config.allKeys.at(i)),
                           edit(config.allLines.at(i))}});
    }
    for (int i = 0; i < links.size(); ++i) {
        const QString name = names.value(i, links.at(i).absoluteFilePath());
        for (const Doctor::Finding &finding : Doctor::examine(links.at(i), name))
            found.append({name, finding});
    }
    QJsonArray problems;
    for (const auto &finding : qAsConst(found)) {
        if (line.json)
            problems.append(QJsonObject {{QStringLiteral("target"), finding.first},
                                         {QStringLiteral("problem"), finding.second.problem},
                                         {QStringLiteral("mend"), finding.second.mend}});
        else
            print(escaped(finding.first) + QLatin1Char('\t') + escaped(finding.second.problem)
                  + QLatin1Char('\t') + escaped(finding.second.mend) + QLatin1Char('\n'));
    }
    if (line.json) {
        QJsonObject answer {{QStringLiteral("changed"), false},
                            {QStringLiteral("problems"), problems}};
        if (!found.isEmpty())
            answer.insert(QStringLiteral("kind"), QStringLiteral("problems-found"));
        printJson(answer);
    } else if (found.isEmpty())
        complain(QStringLiteral("quillfen: ") + tr("all is well") + QLatin1Char('\n'));
    return found.isEmpty() ? Done : Refused;
}

void CommandRunner::showProgress(
    VersionActions *actions, const std::function<QString(const QString &, const QString &)> &text,
    bool *drawn)
{
    // Where someone watches, a line redrawn ten times a second; nothing
    // where standard error goes to a file or a script.
    if (!SafeFs::standardErrorIsTerminal())
        return;
    QSharedPointer<QElapsedTimer> shown(new QElapsedTimer);
    actions->setProgress([shown, text, drawn](qint64 done, qint64 total) {
        if (total > 0 && (!shown->isValid() || shown->elapsed() >= 100 || done == total)) {
            shown->start();
            *drawn = true;
            fputs(QStringLiteral("\r%1\x1b[K")
                      .arg(text(VersionEntry::sizeText(done), VersionEntry::sizeText(total)))
                      .toLocal8Bit()
                      .constData(),
                  stderr);
            fflush(stderr);
        }
        return true;
    });
}
