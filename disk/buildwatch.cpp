#include "buildwatch.h"
#include "folderstate.h"
#include "safefs.h"
#include "versionactions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

// How soon a folder another Quillfen holds is tried again.
static const int BusyRetryMsecs = 200;
// Where no events come (no inotify, or a network file system that sends
// none), the folders are looked at this often.
static const int PollMsecs = 2000;

BuildWatch::BuildWatch(QObject *parent)
    : QObject(parent)
    , timer(new QTimer(this))
    , poll(new QTimer(this))
{
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &BuildWatch::checkDue);
    events = SafeFs::openFolderEvents();
    if (events >= 0) {
        notifier = new QSocketNotifier(events, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &BuildWatch::eventsReady);
    } else {
        fallback = new QFileSystemWatcher(this);
        connect(fallback, &QFileSystemWatcher::directoryChanged, this, &BuildWatch::folderChanged);
    }
    // Also with events, as a last resort: a network file system may send
    // none, and a folder reached through a link that leads elsewhere now
    // tells nothing.
    connect(poll, &QTimer::timeout, this, [this] { setTargets(targets); });
    poll->start(events >= 0 ? 15 * PollMsecs : PollMsecs);
}

BuildWatch::~BuildWatch()
{
    delete notifier;
    SafeFs::closeFolderEvents(events);
}

void BuildWatch::setTargets(const QVector<QFileInfo> &links)
{
    targets = links;
    QSet<QString> folders;
    for (const QFileInfo &link : links)
        folders.insert(link.absolutePath());
    missingFolders.clear();
    for (const QString &folder : qAsConst(folders)) {
        if (!watchFolderOrAbove(folder))
            missingFolders.insert(folder);
        folderChanged(folder);
    }
    watchMissingAgain();
}

// The folder, or else the nearest folder above it that stands, so that its
// coming back is told; true when the folder itself is watched.
bool BuildWatch::watchFolderOrAbove(const QString &folder)
{
    QStringList upwards {folder};
    for (QString up = QFileInfo(folder).path(); up != upwards.last(); up = QFileInfo(up).path())
        upwards << up;
    int at = 0;
    while (at < upwards.size() && !watch(upwards.at(at), at == 0))
        ++at;
    // A folder made below the one watched before its watch began told
    // nothing: it is watched now.
    while (at > 0 && watch(upwards.at(at - 1), at == 1))
        --at;
    return at == 0;
}

bool BuildWatch::watch(const QString &path, bool isTarget)
{
    // Without events, the poll finds a folder made again.
    if (events < 0)
        return isTarget && (fallback->directories().contains(path) || fallback->addPath(path));
    // Adding a folder again gives its number again.
    const int number = SafeFs::watchFolder(events, path);
    if (number >= 0)
        (isTarget ? watchedFolders : above).insert(number, path);
    return number >= 0;
}

void BuildWatch::watchMissingAgain()
{
    for (const QString &folder : QSet<QString>(missingFolders)) {
        if (watchFolderOrAbove(folder)) {
            missingFolders.remove(folder);
            folderChanged(folder);
        }
    }
    if (!missingFolders.isEmpty())
        return;
    for (auto folder = above.cbegin(); folder != above.cend(); ++folder) {
        if (!watchedFolders.contains(folder.key()))
            SafeFs::unwatchFolder(events, folder.key());
    }
    above.clear();
}

void BuildWatch::eventsReady()
{
    const QVector<SafeFs::FolderEvent> told = SafeFs::readFolderEvents(events);
    for (const SafeFs::FolderEvent &event : told) {
        // Events lost (the queue overflowed): every folder may have
        // changed, or be another one now.
        if (event.folder < 0) {
            setTargets(targets);
            return;
        }
        const QString folder = watchedFolders.value(event.folder);
        if (event.gone) {
            // Moved away, it would still be watched where it went.
            SafeFs::unwatchFolder(events, event.folder);
            watchedFolders.remove(event.folder);
            above.remove(event.folder);
            if (!folder.isEmpty())
                missingFolders.insert(folder);
        }
        if (!folder.isEmpty())
            folderChanged(folder);
    }
    if (!missingFolders.isEmpty())
        watchMissingAgain();
}

void BuildWatch::folderChanged(const QString &dirPath)
{
    // Each change puts the look off, so that a build written in many steps
    // is looked at once it rests.
    const qint64 due = QDateTime::currentMSecsSinceEpoch() + VersionActions::SettleMsecs;
    dueAt.insert(dirPath, due);
    if (!timer->isActive() || timer->remainingTime() > VersionActions::SettleMsecs)
        timer->start(VersionActions::SettleMsecs);
}

void BuildWatch::checkDue()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QStringList due;
    for (auto folder = dueAt.cbegin(); folder != dueAt.cend(); ++folder) {
        if (folder.value() <= now)
            due << folder.key();
    }
    for (const QString &folder : qAsConst(due))
        dueAt.remove(folder);
    for (const QFileInfo &link : qAsConst(targets)) {
        if (due.contains(link.absolutePath()))
            check(link);
    }
    if (dueAt.isEmpty())
        return;
    // The soonest of the folders not yet due and of those the checks put off.
    const qint64 next = *std::min_element(dueAt.cbegin(), dueAt.cend());
    timer->start(int(qBound<qint64>(0, next - QDateTime::currentMSecsSinceEpoch(), PollMsecs)));
}

// Why the folder's state, which tells whether a link follows, cannot be
// relied on: as an action refused for it says it.
static ActionResult stateRefusal(const FolderState &state)
{
    return ActionResult::refused(
        Error(Error::StateUnreadable, Error::StateNotTrusted).because(state.problem()));
}

void BuildWatch::check(const QFileInfo &link)
{
    // A held target costs no lock: the state is read first. One that cannot
    // be read would hold every target of the folder unheard.
    const FolderState state = FolderState::read(link.absolutePath());
    if (state.problem().failed()) {
        tell(link.absoluteFilePath(), stateRefusal(state));
        return;
    }
    if (!state.follows(link.fileName()))
        return;
    const ActionResult result = VersionActions(link).followNewest();
    const QString folder = link.absolutePath();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto lookAgain = [&](int msecs) {
        if (!dueAt.contains(folder) || dueAt.value(folder) > now + msecs)
            dueAt.insert(folder, now + msecs);
    };
    if (!result.ok && result.error.kind == Error::Busy) {
        lookAgain(BusyRetryMsecs);
        return;
    }
    if (!result.unfinished.isEmpty())
        lookAgain(VersionActions::SettleMsecs);
    tell(link.absoluteFilePath(), result);
}

void BuildWatch::tell(const QString &path, const ActionResult &result)
{
    if (result.ok) {
        lastProblem.remove(path);
        if (result.changed)
            emit followed(path, result);
    } else if (lastProblem.value(path) != result.error) {
        lastProblem.insert(path, result.error);
        emit followed(path, result);
    }
}
