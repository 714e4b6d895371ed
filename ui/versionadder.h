#ifndef VERSIONADDER_H
#define VERSIONADDER_H

#include "actionresult.h"
#include "versionactions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

// Copies files in as new versions of a target, on a thread of its own; after
// half a second a dialog over the window shows the bytes copied, with Cancel.
// One copy runs at a time.
class VersionAdder
{
    Q_DECLARE_TR_FUNCTIONS(Body)

public:
    explicit VersionAdder(QWidget *window);
    // A copy still running is cancelled: it leaves no version and no
    // temporary behind.
    ~VersionAdder();

    bool isCopying() const { return copier != nullptr; }
    // done hears each file's result, and whether Cancel was asked for.
    using Done = std::function<void(const QVector<ActionResult> &results, bool cancelled)>;
    void start(const QFileInfo &target, const QStringList &files, const Done &done);

    // What an add asked for while a copy runs is told.
    static QString stillCopyingText(const QStringList &files);
    // What a Cancel that came once a version was published left, or empty.
    static QString addedDespiteCancelText(const QVector<ActionResult> &results);

private:
    void makeProgress();
    void showProgress();
    void finished(const QVector<ActionResult> &results, const Done &done);

    QWidget *window;
    QThread *copier = nullptr;
    QProgressDialog *progress = nullptr;
    QTimer *tick = nullptr;
    QElapsedTimer started;
    QString names;
    // What the copy shares with the window, which reads it as it goes.
    qint64 total = 1;
    std::atomic<qint64> copied {0};
    std::atomic<int> phase {VersionActions::Copying};
    std::atomic<bool> cancel {false};
};

#endif // VERSIONADDER_H
