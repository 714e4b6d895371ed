#ifndef BODY_H
#define BODY_H

#include "actionresult.h"
#include "exefiles.h"
#include "rowplacer.h"
#include "trashflow.h"
#include "ui_body.h"
#include "versionactions.h"
#include "versionadder.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QTimer>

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
    // thread of its own (see VersionAdder). An add while a copy runs is
    // refused.
    void addVersions(const QStringList &files);

    // The row of the version of that name, scrolled into view; nullptr
    // where the listing has none.
    ExeFile *showVersion(const QString &name);
    // The entries the list shows, whether their rows exist or not.
    int listedCount() const { return exeFiles.listing.entries.size(); }

    // Lists of up to this many versions have all their rows; a longer one
    // has rows for the versions in view and this many on each side.
    static const int WholeListRows = RowPlacer::WholeListRows;
    static const int RowsBeyondView = RowPlacer::RowsBeyondView;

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
    // Where the view stood on a version, to stand there again after a
    // listing: the version, its index then, and its top's distance from the
    // view's top.
    struct ViewAnchor
    {
        QString name;
        int index = -1;
        int offset = 0;
    };
    void setUpList();
    void connectActions();
    void connectRows();
    void setUpFolderWait();
    void initTargets();
    void listAgainSoon();
    // Takes what the last action came to for the status bar.
    void takeActionMessage();
    // Shows what a pick changed, the link alone, without a listing.
    void linkRefreshed();
    void followed(const QString &link, const ActionResult &result);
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
    ViewAnchor viewAnchor() const;
    // Reads the target's versions and gives them to the rows; true for a
    // long listing of another target, which shows the wait cursor.
    bool takeListing(const QFileInfo &info, bool anotherTarget);
    // The view's top after a listing, where the anchor's version stands.
    int anchoredTop(const ViewAnchor &anchor, int anchorNow, bool anotherTarget) const;
    // What the listing found about the target's folder, for the status bar.
    QString listingStateText(const QFileInfo &info) const;
    void showListed(const QFileInfo &info);
    // The status bar shows the last action's problem, else what the listing
    // found wrong.
    void showStatus();
    // The configuration's targets that name no file, each with its line.
    QStringList refusedTargets;
    // The link of the target chosen, as configured.
    QFileInfo chosenTarget() const;
    // Shows what the actions could not do, and the listing after them.
    void report(const QVector<ActionResult> &results);
    // Asks, naming the files and what a clean-up keeps and why, then moves
    // them to the trash.
    void moveToTrash(const QStringList &names);
    // Back to Previous Version is offered where the history has a version
    // to go back to.
    void updatePrevious();
    // Runs an action on the chosen target once its folder is free, and
    // shows what came of it.
    void runOnTarget(const std::function<ActionResult(const QFileInfo &target)> &action);

    ExeFiles exeFiles;
    QScopedPointer<RowPlacer> placer;
    VersionAdder adder;
    TrashFlow trash;
    bool listingQueued = false;
    QString linkPath; // of the target listed
    QString listedDirectory;
    int listedIndex = -1;
    QFileSystemWatcher *watcher = nullptr;
    BuildWatch *buildWatch = nullptr; // moves a following link to new builds
    QTimer *quiet = nullptr; // "relist"
    QElapsedTimer burst; // since the first change that quiet waits for
    QString actionMessage;
    QString stateMessage;
    QSize fittedFrame; // the frame's extent the window was last fitted with
    QLabel *emptyNote = nullptr; // says why the list is empty
    QProgressDialog *folderWait = nullptr;
};

#endif // BODY_H
