#ifndef BUILDWATCH_H
#define BUILDWATCH_H

#include "actionresult.h"

#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVector>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

// Moves the links of following targets to each new version as it arrives:
// watches the targets' folders and, once a change there settles, runs
// VersionActions::followNewest for each target of that folder. A version
// still being written is looked at again until it is finished; a folder
// another Quillfen holds is tried again shortly; a folder whose state cannot
// be read is told as a failure of each of its targets; a folder removed or
// moved away is watched again as soon as one is made under its name. Needs
// an event loop and never waits on it longer than one action.
class BuildWatch : public QObject
{
    Q_OBJECT

public:
    explicit BuildWatch(QObject *parent = nullptr);
    ~BuildWatch() override;

    // The targets to follow (their links); each is looked at once now.
    void setTargets(const QVector<QFileInfo> &links);

signals:
    // An action moved a link, or failed (told once until it changes).
    void followed(const QString &linkPath, const ActionResult &result);

private:
    bool watchFolderOrAbove(const QString &folder);
    bool watch(const QString &path, bool isTarget);
    void watchMissingAgain();
    void folderChanged(const QString &dirPath);
    void checkDue();
    void check(const QFileInfo &link);
    // Tells the result of a look at the link at path: a change, or a
    // failure once until it changes.
    void tell(const QString &path, const ActionResult &result);
    void eventsReady();

    QVector<QFileInfo> targets;
    QHash<int, QString> watchedFolders; // by the system's number
    // Removed or moved away: watched again as soon as one is made under the
    // name, which the nearest folder above that stands tells.
    QSet<QString> missingFolders;
    QHash<int, QString> above; // by the system's number
    QHash<QString, qint64> dueAt; // folders to look at, when
    QHash<QString, Error> lastProblem; // by link path
    int events = -1;
    QSocketNotifier *notifier = nullptr;
    QFileSystemWatcher *fallback = nullptr;
    QTimer *timer = nullptr;
    QTimer *poll = nullptr;
};

#endif // BUILDWATCH_H
