#include "buildwatch.h"
#include "folderstate.h"
#include "safefs.h"
#include "versionactions.h"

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
    // Also with events: a network file system may send none, and a folder
    // removed and made again is watched anew.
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
    for (const QString &folder : qAsConst(folders)) {
        if (events >= 0) {
            // Adding a folder again gives its number again.
            const int number = SafeFs::watchFolder(events, folder);
            if (number >= 0)
                watchedFolders.insert(number, folder);
        } else if (!fallback->directories().contains(folder)) {
            fallback->addPath(folder);
        }
        folderChanged(folder);
    }
}

void BuildWatch::eventsReady()
{
    for (const int number : SafeFs::readFolderEvents(events)) {
        // Events lost (the queue overflowed): every folder may have changed.
        const QStringList folders
            = number < 0 ? watchedFolders.values() : QStringList {watchedFolders.value(number)};
        for (const QString &folder : folders) {
            if (!folder.isEmpty())
                folderChanged(folder);
        }
    }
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

void BuildWatch::check(const QFileInfo &link)
{
    // A held target costs no lock: the state is read first.
    if (!FolderState::read(link.absolutePath()).follows(link.fileName()))
        return;
    const ActionResult result = VersionActions(link).followNewest();
    const QString folder = link.absolutePath();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto lookAgain = [&](int msecs) {
        if (!dueAt.contains(folder) || dueAt.value(folder) > now + msecs)
            dueAt.insert(folder, now + msecs);
    };
    if (!result.ok && result.refusal == ActionResult::Busy) {
        lookAgain(BusyRetryMsecs);
        return;
    }
    if (!result.unfinished.isEmpty())
        lookAgain(VersionActions::SettleMsecs);
    const QString path = link.absoluteFilePath();
    if (result.ok) {
        lastProblem.remove(path);
        if (result.changed)
            emit followed(path, result);
    } else if (lastProblem.value(path) != result.message) {
        lastProblem.insert(path, result.message);
        emit followed(path, result);
    }
}
