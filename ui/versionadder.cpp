#include "versionadder.h"
#include "exefile.h"
#include "pathlock.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <memory>

VersionAdder::VersionAdder(QWidget *window)
    : window(window)
{
}

VersionAdder::~VersionAdder()
{
    if (copier) {
        cancel = true;
        copier->wait();
    }
}

QString VersionAdder::stillCopyingText(const QStringList &files)
{
    QStringList names;
    for (const QString &file : files)
        names << QFileInfo(file).fileName();
    return tr("A copy is still running: %1 was not added; add it once the copy is done")
        .arg(names.join(QLatin1String(", ")));
}

QString VersionAdder::addedDespiteCancelText(const QVector<ActionResult> &results)
{
    QStringList added;
    for (const ActionResult &result : results) {
        if (result.ok && !result.added.isEmpty())
            added << result.added;
    }
    if (added.isEmpty())
        return QString();
    return tr("Cancel came once the copy was done: %1 was added and stays")
        .arg(added.join(QLatin1String(", ")));
}

void VersionAdder::start(const QFileInfo &target, const QStringList &files, const Done &done)
{
    // The copy shares nothing with the window but these counters and its
    // results, which the window reads once it is done.
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(file).size();
    total = qMax<qint64>(bytes, 1);
    copied = 0;
    cancel = false;
    auto results = std::make_shared<QVector<ActionResult>>();
    copier = QThread::create([this, files, target, results] {
        qint64 before = 0;
        for (const QString &file : files) {
            VersionActions actions(target);
            // On its own thread the copy may wait for the lock, with Cancel.
            actions.setLockWait(PathLock::DefaultWaitMsecs);
            actions.setPhaseReport([this](VersionActions::Phase now) { phase = now; });
            actions.setProgress([this, before](qint64 done, qint64 size) {
                // size 0: waiting for the lock, the copy as far as it came.
                if (size > 0)
                    copied = before + done;
                return !cancel;
            });
            results->append(actions.add(file));
            before += QFileInfo(file).size();
        }
    });
    copier->setObjectName(QStringLiteral("copier"));
    makeProgress();
    progress->reset();
    phase = VersionActions::Copying;
    started.start();
    progress->setWindowTitle(tr("Add Version"));
    names = files.size() == 1 ? QFileInfo(files.first()).fileName()
                              : tr("%1 files").arg(files.size());
    showProgress();
    tick->start();
    QObject::connect(copier, &QThread::finished, window,
                     [this, results, done] { finished(*results, done); });
    copier->start();
}

void VersionAdder::makeProgress()
{
    if (progress)
        return;
    progress = new QProgressDialog(window);
    progress->setObjectName(QStringLiteral("CopyProgress"));
    progress->setWindowModality(Qt::NonModal);
    progress->setMinimumDuration(500);
    progress->setRange(0, 1000);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    QObject::connect(progress, &QProgressDialog::canceled, window, [this] { cancel = true; });
    tick = new QTimer(window);
    tick->setInterval(100);
    QObject::connect(tick, &QTimer::timeout, window, [this] { showProgress(); });
}

void VersionAdder::finished(const QVector<ActionResult> &results, const Done &done)
{
    tick->stop();
    // Done or cancelled, the progress goes at once.
    progress->reset();
    progress->hide();
    copier->deleteLater();
    copier = nullptr;
    done(results, cancel);
}

void VersionAdder::showProgress()
{
    const qint64 done = copied;
    const QString size = ExeFile::sizeText(done);
    const QString all = ExeFile::sizeText(total);
    progress->setLabelText(
        phase == VersionActions::Publishing ? tr("Adding %1 to the folder").arg(names)
            : phase == VersionActions::Checking
            ? tr("Checking %1 against the versions: %2 of %3").arg(names, size, all)
            : tr("Copying %1: %2 of %3").arg(names, size, all));
    progress->setValue(int(done * 1000 / total));
    // Shown once the copy (or its wait) takes half a second, however far it
    // came; Qt's own estimate would wait for the value to move.
    if (!progress->isVisible() && started.elapsed() >= 500)
        progress->show();
}
