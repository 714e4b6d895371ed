#ifndef BODY_H
#define BODY_H

#include "actionresult.h"
#include "exefiles.h"
#include "ui_body.h"
#include "versionactions.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QTimer>

#include <atomic>
#include <functional>

class BuildWatch;
class QLabel;
class QProgressDialog;

// The main window: the target chooser and the listing of the chosen target's
// versions.
class Body : public QMainWindow, private Ui_Body
{
    Q_OBJECT

public:
    explicit Body(QWidget *parent = nullptr);
    ~Body() override;

    // Changes in the listed directory are listed after this quiet time, so
    // that a burst of them (a copy, an unpacked archive) makes one listing.
    static const int QuietMsecs = 150;

    // Copies the files in as new versions of the chosen target, on a
    // thread of its own; after half a second a dialog shows the bytes
    // copied, with Cancel. An add while a copy runs is refused.
    void addVersions(const QStringList &files);

    // The row of the version of that name, scrolled into view; nullptr
    // where the listing has none.
    ExeFile *showVersion(const QString &name);
    // The entries the list shows, whether their rows exist or not.
    int listedCount() const { return exeFiles.listing.entries.size(); }

    // Lists of up to this many versions have all their rows; a longer one
    // has rows for the versions in view and this many on each side.
    static const int WholeListRows = 64;
    static const int RowsBeyondView = 4;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void changedBase();
    void selectTarget(int idx);
    void changedTargets();
    void goBack();
    void directoryChanged(const QString &path);
    void chooseVersionsToAdd();
    void cleanUp();
    void about();

private:
    void initTargets();
    void clearTargetList();
    void listAgainSoon();
    // Takes what the last action came to for the status bar.
    void takeActionMessage();
    // Shows what a pick changed, the link alone, without a listing.
    void linkRefreshed();
    void focusCurrentVersion();
    void showNoTargets();
    void fitToRows();
    // Fits again once the window manager's frame is known or has changed.
    void fitToFrame();
    // What the window manager's frame adds to the window's size.
    QSize frameExtent() const;
    // Watches the directory and its parent, so that the directory's removal
    // and re-creation are seen too.
    void watch(const QString &directory);
    // Makes rows for the versions in view (and a few on each side; every
    // row for a short list) and for extra, places them in the list, and
    // gives the list the height of every version. viewTop: where the view
    // will be, or -1 for where it is.
    void placeRows(int extra = -1, int viewTop = -1);
    // The top of the entry's row in the list, and the entry at y.
    int rowTop(int index) const;
    // The same from the top of the first row, as the heights tell it.
    int rowOffset(int index) const;
    int rowIndexAt(int y) const;
    // Learns the rows' heights from the rows made.
    void measureRows();
    // The row of the entry, made and scrolled into view.
    ExeFile *bringIntoView(int index);
    // The status bar shows the last action's problem, else what the listing
    // found wrong.
    void showStatus();
    // Configuration lines whose key the program does not know.
    QString unknownKeys() const;
    // The configuration's targets that name no file, each with its line.
    QStringList refusedTargets;
    // The link of the target chosen, as configured.
    QFileInfo chosenTarget() const;
    VersionListing currentListing() const;
    // Shows what the actions could not do, and the listing after them.
    void report(const QVector<ActionResult> &results);
    // Asks, naming the files and what a clean-up keeps and why, then moves
    // them to the trash.
    void moveToTrash(const QStringList &names, const QVector<QPair<QString, QString>> &kept = {});
    // Back to Previous Version is offered where the history has a version
    // to go back to.
    void updatePrevious();
    void showCopyProgress();
    // Runs an action on the chosen target once its folder is free, and
    // shows what came of it.
    void runOnTarget(const std::function<ActionResult(const QFileInfo &target)> &action);

    ExeFiles exeFiles;
    bool listingQueued = false;
    QString linkPath; // of the target listed
    QString listedDirectory;
    int listedIndex = -1;
    // The entries whose rows are in the list's grid, top to bottom.
    int placedFirst = 0;
    int placedLast = -1;
    bool placing = false;
    QWidget *rowPane = nullptr; // holds the TargetList grid
    // The rows' heights as laid out: the target's, each version's (-1 until
    // known), and the space between rows.
    int targetRowHeight = -1;
    int versionRowHeight = -1;
    QFileSystemWatcher *watcher = nullptr;
    BuildWatch *buildWatch = nullptr; // moves a following link to new builds
    QTimer *quiet = nullptr; // "relist"
    QElapsedTimer burst; // since the first change that quiet waits for
    QString actionMessage;
    QString stateMessage;
    QSize fittedFrame; // the frame's extent the window was last fitted with
    QLabel *emptyNote = nullptr; // says why the list is empty
    // A copy in the background, and what it shares with the window.
    QThread *copier = nullptr;
    QProgressDialog *folderWait = nullptr;
    QProgressDialog *copyProgress = nullptr;
    QElapsedTimer copyStarted;
    QTimer *copyTick = nullptr;
    QString copyNames;
    qint64 copyTotal = 1;
    std::atomic<qint64> copied {0};
    std::atomic<int> copyPhase {VersionActions::Copying};
    std::atomic<bool> cancelCopy {false};
};

#endif // BODY_H
