#include "body.h"
#include "buildwatch.h"
#include "errortext.h"
#include "folderwait.h"
#include "history.h"
#include "menuactions.h"
#include "pathlock.h"
#include "resulttext.h"
#include "targetchooser.h"
#include "versionactions.h"
#include "versionlisting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QSvgRenderer>

// Listings longer than this show the wait cursor while they are built.
static const int LongListing = 300;

// The program's icon, drawn from the embedded drawing, so that the window has
// it also where no icon theme is installed.
static QIcon programIcon()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(quillfen);
        return true;
    }();
    Q_UNUSED(registered);
    QSvgRenderer drawing(QStringLiteral(":/quillfen.svg"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawing.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

Body::Body(QWidget *parent)
    : QMainWindow(parent)
    , exeFiles(nullptr)
    , adder(this)
    , trash(this, [this](const ActionResult &result) { report({result}); })
{
    setupUi(this);
    setWindowIcon(programIcon());
    // These only show where the target is.
    BaseDir->setReadOnly(true);
    Target->setReadOnly(true);
    // A long directory in the chooser must not make the window wider than
    // the screen.
    Targets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Targets->setMinimumContentsLength(24);
    setUpList();
    connectActions();
    // Files dropped onto the window are added as versions of the target.
    setAcceptDrops(true);
    // A long message is cut at the window's edge: its tool tip shows it whole.
    connect(statusbar, &QStatusBar::messageChanged, statusbar, &QWidget::setToolTip);
    quiet = new QTimer(this);
    quiet->setObjectName(QStringLiteral("relist"));
    quiet->setSingleShot(true);
    quiet->setInterval(QuietMsecs);
    connect(quiet, &QTimer::timeout, this, &Body::changedTargets);
    watcher = new QFileSystemWatcher(this);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &Body::directoryChanged);
    setUpFolderWait();
    connectRows();
    initTargets();
    connect(&exeFiles, &ExeFiles::newLink, this, &Body::listAgainSoon);
    // A configuration line with an unknown key is told first; else what the
    // first listing did on its own.
    QStringList problems = refusedTargets;
    if (!TargetChooser::unknownKeys().isEmpty())
        problems.prepend(TargetChooser::unknownKeys());
    if (!problems.isEmpty())
        actionMessage = problems.join(QLatin1String("; "));
    showStatus();
}

void Body::setUpList()
{
    emptyNote = new QLabel(TargetListFrame);
    emptyNote->setObjectName(QStringLiteral("EmptyNote"));
    emptyNote->setWordWrap(true);
    emptyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    emptyNote->hide();
    gridLayout_5->addWidget(emptyNote, 1, 0);
    // Room the rows do not need stays below them.
    gridLayout_5->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2,
                          0);
    placer.reset(new RowPlacer(exeFiles, scrollArea, gridLayout_5, TargetList));
}

void Body::connectActions()
{
    MenuActions::giveQuitKeys(actionQuit);
    connect(actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(actionAddVersion, &QAction::triggered, this, &Body::chooseVersionsToAdd);
    connect(actionCleanUp, &QAction::triggered, this, &Body::cleanUp);
    connect(actionAbout, &QAction::triggered, this, &Body::about);
    connect(actionPrevious, &QAction::triggered, this, &Body::goBack);
    MenuActions::giveRefreshKeys(actionRefresh);
    connect(actionRefresh, &QAction::triggered, this, &Body::changedTargets);
}

void Body::connectRows()
{
    // Asked from a row's menu: the question waits for the event loop, so that
    // no row is on the call stack while the listings go on behind it.
    exeFiles.onTrashRequest = [this](const QString &name) {
        QMetaObject::invokeMethod(
            this, [this, name] { moveToTrash({name}); }, Qt::QueuedConnection);
    };
    exeFiles.onKeepRequest = [this](const QString &name, bool keep) {
        runOnTarget([name, keep](const QFileInfo &target) {
            return VersionActions(target).keep(name, keep);
        });
    };
    connect(Follow, &QCheckBox::clicked, this, [this](bool on) {
        runOnTarget([on](const QFileInfo &target) { return VersionActions(target).follow(on); });
    });
    buildWatch = new BuildWatch(this);
    connect(buildWatch, &BuildWatch::followed, this, &Body::followed);
    // Rows follow the view: made as versions come into it, reused as they
    // leave.
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placer->place(); });
    scrollArea->viewport()->installEventFilter(this);
    TargetListFrame->installEventFilter(this);
    exeFiles.onBringIntoView = [this](int index) { return placer->bringIntoView(index); };
    exeFiles.onLinkRefreshed = [this] { linkRefreshed(); };
}

void Body::followed(const QString &link, const ActionResult &result)
{
    // A state that cannot be read is told by the listing, with what the
    // window does about it.
    if (link != chosenTarget().absoluteFilePath() || result.error.kind == Error::StateUnreadable)
        return;
    exeFiles.noteOutcome(result.ok ? (result.warning.isEmpty()
                                          ? tr("%1 follows the newest version: it leads to %2 now")
                                                .arg(QFileInfo(link).fileName(), result.after)
                                          : ResultText::warning(result))
                                   : ResultText::message(result),
                         false);
    listAgainSoon();
}

void Body::setUpFolderWait()
{
    // An action never waits for another Quillfen's lock on this thread: it
    // is tried again once the folder is free, and meanwhile the window says
    // so, paints and answers, and offers Cancel.
    VersionActions::setDefaultLockWait(0);
    folderWait = new QProgressDialog(this);
    folderWait->setObjectName(QStringLiteral("FolderWait"));
    folderWait->setWindowTitle(tr("Waiting"));
    folderWait->setWindowModality(Qt::WindowModal);
    folderWait->setRange(0, 0);
    folderWait->setAutoClose(false);
    folderWait->setAutoReset(false);
    folderWait->reset();
    folderWait->hide();
    connect(folderWait, &QProgressDialog::canceled, FolderWait::instance(), &FolderWait::cancel);
    connect(FolderWait::instance(), &FolderWait::waiting, this, [this](const QString &message) {
        if (message.isEmpty()) {
            folderWait->hide();
            return;
        }
        folderWait->setLabelText(message);
        folderWait->show();
        statusbar->showMessage(message);
    });
}

Body::~Body()
{
    // A change still waiting for the folder goes with the window.
    FolderWait::instance()->forget();
    VersionActions::setDefaultLockWait(PathLock::DefaultWaitMsecs);
    // A copy still running is cancelled by the adder, which goes next.
}

void Body::initTargets()
{
    refusedTargets = TargetChooser::fill(Targets);
    if (Targets->count() == 0)
        showNoTargets();
    selectTarget(0);
    connect(Targets, SIGNAL(currentIndexChanged(int)), this, SLOT(selectTarget(int)));
}

void Body::showNoTargets()
{
    const QString text = TargetChooser::noTargetsText();
    stateMessage = text;
    showStatus();
    emptyNote->setText(text);
    emptyNote->show();
    Follow->setEnabled(false);
    Targets->setFocus(Qt::OtherFocusReason);
}

void Body::changedBase() { }

// A new link is announced while the row, its button and the mouse or key
// handler that set it off are still on the call stack, and a listing destroys
// every row: the listing runs once control is back in the event loop, once
// for however many announcements one action makes.
void Body::listAgainSoon()
{
    if (listingQueued)
        return;
    listingQueued = true;
    QMetaObject::invokeMethod(this, "changedTargets", Qt::QueuedConnection);
}

void Body::changedTargets()
{
    listingQueued = false;
    quiet->stop();
    takeActionMessage();
    selectTarget(Targets->currentIndex());
}

void Body::takeActionMessage()
{
    // What the last action could not do stays until an action succeeds.
    const ExeFiles::Outcome outcome = exeFiles.takeOutcome();
    if (!outcome.problem.isEmpty())
        actionMessage = outcome.problem;
    else if (outcome.succeeded)
        actionMessage.clear();
}

void Body::linkRefreshed()
{
    takeActionMessage();
    Follow->setChecked(exeFiles.listing.follows());
    updatePrevious();
    showStatus();
}

// Each change waits for the quiet time to pass without another, so a burst
// makes one listing; a burst that goes on is listed after a second at most.
void Body::directoryChanged(const QString &path)
{
    // The parent is watched only for the directory's own removal and
    // re-creation; its other changes are none of the list's business.
    if (path != listedDirectory && watcher->directories().contains(listedDirectory)
        && QFileInfo(listedDirectory).isDir())
        return;
    if (!quiet->isActive())
        burst.start();
    else if (burst.elapsed() > 1000 - QuietMsecs)
        return;
    quiet->start();
}

void Body::showStatus()
{
    // What a listing did on its own is news, like an action's result.
    const QString notice = exeFiles.takeNotice();
    if (!notice.isEmpty())
        actionMessage = notice;
    const QString &text = actionMessage.isEmpty() ? stateMessage : actionMessage;
    if (text.isEmpty())
        statusbar->clearMessage();
    else if (text != statusbar->currentMessage())
        statusbar->showMessage(text);
}

void Body::watch(const QString &directory)
{
    listedDirectory = directory;
    QStringList wanted;
    for (const QString &path : {directory, QFileInfo(directory).absolutePath()}) {
        if (QFileInfo(path).isDir() && !wanted.contains(path))
            wanted << path;
    }
    QStringList gone;
    for (const QString &path : watcher->directories()) {
        if (!wanted.contains(path))
            gone << path;
    }
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    // A directory removed and made again is watched anew.
    QStringList added;
    for (const QString &path : qAsConst(wanted)) {
        if (!watcher->directories().contains(path))
            added << path;
    }
    if (!added.isEmpty())
        watcher->addPaths(added);
}

void Body::goBack()
{
    if (linkPath.isEmpty())
        return;
    const QFileInfo target = chosenTarget();
    FolderWait::instance()->run(
        target.absolutePath(), [target] { return VersionActions(target).goBack(); },
        [this](const ActionResult &result) {
            exeFiles.noteOutcome(
                result.ok ? ResultText::warning(result) : ResultText::message(result), result.ok);
            // Lines cut short (a full disk) were no way back: the user hears
            // how many.
            const int skipped = History::read().skipped;
            if (skipped > 0)
                exeFiles.noteNotice(
                    tr("%1 lines of the history %2 are cut short or not Quillfen's, "
                       "and were left out")
                        .arg(QString::number(skipped), History::filePath()));
            listAgainSoon();
        });
}

void Body::runOnTarget(const std::function<ActionResult(const QFileInfo &target)> &action)
{
    if (Targets->currentIndex() < 0)
        return;
    const QFileInfo target = chosenTarget();
    FolderWait::instance()->run(
        target.absolutePath(), [target, action] { return action(target); },
        [this](const ActionResult &result) {
            const bool done = result.ok || result.isAlreadyDone();
            exeFiles.noteOutcome(done ? ResultText::warning(result) : ResultText::message(result),
                                 done);
            listAgainSoon();
        });
}

void Body::updatePrevious()
{
    // Offered exactly where going back would succeed.
    ActionResult refusal;
    actionPrevious->setEnabled(
        !linkPath.isEmpty()
        && VersionActions::backIndex(QFileInfo(linkPath), exeFiles.listing, &refusal) >= 0);
}

void Body::focusCurrentVersion()
{
    const int current = exeFiles.listing.currentIndex();
    ExeFile *row = exeFiles.rowAt(current);
    if (current >= 0 && !row) {
        // Focused where it is, out of view as it would be in a whole list.
        placer->place(current);
        row = exeFiles.rowAt(current);
    }
    if (row)
        row->Select->setFocus(Qt::OtherFocusReason);
    else
        Targets->setFocus(Qt::OtherFocusReason);
}

ExeFile *Body::showVersion(const QString &name)
{
    return placer->bringIntoView(exeFiles.indexOfName(name));
}

bool Body::eventFilter(QObject *watched, QEvent *event)
{
    // The view's height tells which rows to make, the list's width how wide
    // they are.
    if ((watched == scrollArea->viewport() || watched == TargetListFrame)
        && event->type() == QEvent::Resize)
        placer->place();
    return QMainWindow::eventFilter(watched, event);
}

Body::ViewAnchor Body::viewAnchor() const
{
    const QScrollBar *scroll = scrollArea->verticalScrollBar();
    ViewAnchor anchor;
    if (scroll->value() <= 0 || exeFiles.listing.entries.isEmpty())
        return anchor;
    anchor.index = placer->rowIndexAt(scroll->value());
    anchor.name = exeFiles.listing.entries.at(anchor.index).name;
    anchor.offset = placer->rowTop(anchor.index) - scroll->value();
    return anchor;
}

bool Body::takeListing(const QFileInfo &info, bool anotherTarget)
{
    // The rows keep what they show; the old listing goes before the new one
    // is read, so that a large folder is never held twice.
    exeFiles.listing.entries = QVector<VersionEntry>();
    VersionListing listing = VersionListing::read(info);
    // The state as every other Quillfen sees it, also where another one
    // changed it.
    Follow->setChecked(listing.follows());
    if (anotherTarget)
        buildWatch->setTargets({info});
    const bool longListing = anotherTarget && listing.entries.size() > LongListing;
    if (longListing)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (anotherTarget) {
        // Rows are taken away and laid out while the list is hidden, so that
        // the layout is not redone for every row that leaves or appears; no
        // paint happens before it is shown again.
        TargetListFrame->hide();
        placer->clear();
        // Another target's list starts at its top.
        scrollArea->verticalScrollBar()->setValue(0);
    }
    exeFiles.setListing(std::move(listing));
    return longListing;
}

int Body::anchoredTop(const ViewAnchor &anchor, int anchorNow, bool anotherTarget) const
{
    if (anchorNow >= 0)
        return qMax(0, placer->rowTop(anchorNow) - anchor.offset);
    return anotherTarget ? 0 : scrollArea->verticalScrollBar()->value();
}

QString Body::listingStateText(const QFileInfo &info) const
{
    const VersionListing &shown = exeFiles.listing;
    const QString dir = info.dir().absolutePath();
    if (!shown.directoryReadable())
        return tr("The directory %1 does not exist or cannot be read.").arg(dir);
    if (shown.entries.isEmpty())
        return tr("No versions of %1 found in %2.").arg(info.fileName(), dir);
    if (shown.state.problem().failed())
        return tr("%1; Clean Up is off until it is mended or removed, and a pick asks first")
            .arg(ErrorText::of(shown.state.problem()));
    if (shown.undecodable > 0)
        return tr("%1 entries left out: their names are not valid UTF-8, so they can be "
                  "neither shown nor changed exactly")
            .arg(shown.undecodable);
    return QString();
}

void Body::showListed(const QFileInfo &info)
{
    const VersionListing &shown = exeFiles.listing;
    linkPath = QFileInfo(shown.linkPath()).absoluteFilePath();
    updatePrevious();
    // Without its keep marks a clean-up could take what the user keeps.
    actionCleanUp->setEnabled(!shown.state.problem().failed());
    stateMessage = listingStateText(info);
    showStatus();
}

void Body::selectTarget(int idx)
{
    if (idx < 0 || idx >= Targets->count())
        return;
    const QFileInfo info = TargetChooser::link(Targets, idx);
    const bool anotherTarget = idx != listedIndex;
    if (anotherTarget && listedIndex >= 0)
        actionMessage.clear(); // it was about the other target
    listedIndex = idx;
    exeFiles.checkCommand = TargetChooser::checkCommand(Targets, idx);
    Target->setText(info.fileName());
    BaseDir->setText(info.dir().absolutePath());
    watch(info.dir().absolutePath());

    // What the user is working in stays where it is: the focus, and the
    // version at the top of the view.
    QWidget *focused = QApplication::focusWidget();
    const bool focusInList = !focused || focused == this || TargetListFrame->isAncestorOf(focused);
    const ViewAnchor anchor = anotherTarget ? ViewAnchor() : viewAnchor();
    const int rowsBefore = exeFiles.listing.entries.size();
    const bool longListing = takeListing(info, anotherTarget);
    const int anchorNow
        = anchor.name.isEmpty() ? -1 : exeFiles.indexOfName(anchor.name, anchor.index);
    const int viewTop = anchoredTop(anchor, anchorNow, anotherTarget);
    placer->place(-1, viewTop);
    showListed(info);
    if (anotherTarget)
        TargetListFrame->show();

    focused = QApplication::focusWidget();
    const bool focusLost = !focused || focused == this;
    if (focusInList && (anotherTarget || focusLost))
        focusCurrentVersion();
    QScrollBar *scroll = scrollArea->verticalScrollBar();
    if (anchorNow >= 0 || (viewTop > 0 && scroll->value() != viewTop)) {
        // The list has its new height once its layout has been handed out.
        gridLayout_5->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scroll->setValue(anchorNow >= 0 ? placer->rowTop(anchorNow) - anchor.offset : viewTop);
    }
    if (anotherTarget || rowsBefore != exeFiles.listing.entries.size())
        fitToRows();
    if (longListing)
        QApplication::restoreOverrideCursor();
}

// The window is as high as its rows need, from the layout's own size hints
// (so it fits any font and scale), and never larger than the screen: the
// rows beyond the screen's height are reached by scrolling.
void Body::fitToRows()
{
    const int others = sizeHint().height() - scrollArea->sizeHint().height();
    // A long list is as high as its versions, though its layout holds only
    // the rows made.
    const int list = qMax(TargetListFrame->sizeHint().height(), TargetListFrame->minimumHeight())
        + 2 * scrollArea->frameWidth();
    int height = others + list;
    int width = this->width();
    fittedFrame = frameExtent();
    QScreen *screen = this->screen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        height = qMin(height, available.height() - fittedFrame.height());
        width = qMin(width, available.width() - fittedFrame.width());
    }
    resize(width, height);
    // The frame's bottom stays on the screen where the window manager put
    // the window too low for its new height.
    if (screen && isVisible()) {
        const QRect available = screen->availableGeometry();
        const QRect placed = frameGeometry();
        if (placed.bottom() > available.bottom() || placed.top() < available.top()) {
            const int top = qMax(available.top(), available.bottom() - placed.height() + 1);
            move(placed.left(), top);
        }
    }
}

void Body::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The frame is known once the window manager has decorated the window.
    QMetaObject::invokeMethod(
        this, [this] { fitToFrame(); }, Qt::QueuedConnection);
}

void Body::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    fitToFrame();
}

void Body::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitToFrame();
}

void Body::fitToFrame()
{
    // Without a target the window keeps its form's size.
    if (!isVisible() || listedIndex < 0)
        return;
    if (frameExtent() != fittedFrame)
        fitToRows();
}

QSize Body::frameExtent() const
{
    return frameGeometry().size() - geometry().size();
}

QFileInfo Body::chosenTarget() const
{
    return TargetChooser::link(Targets, Targets->currentIndex());
}

void Body::chooseVersionsToAdd()
{
    if (Targets->currentIndex() < 0)
        return;
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Add Version"));
    if (!files.isEmpty())
        addVersions(files);
}

void Body::addVersions(const QStringList &files)
{
    if (Targets->currentIndex() < 0 || files.isEmpty())
        return;
    if (adder.isCopying()) {
        actionMessage = VersionAdder::stillCopyingText(files);
        showStatus();
        return;
    }
    adder.start(chosenTarget(), files,
                [this](const QVector<ActionResult> &results, bool cancelled) {
                    report(results);
                    // A Cancel that came once a version was published undoes
                    // nothing: it says so.
                    const QString stays
                        = cancelled ? VersionAdder::addedDespiteCancelText(results) : QString();
                    if (!stays.isEmpty()) {
                        actionMessage = stays;
                        showStatus();
                    }
                });
}

void Body::report(const QVector<ActionResult> &results)
{
    QStringList problems;
    bool anyDone = false;
    for (const ActionResult &result : results) {
        if (!result.ok)
            problems << ResultText::message(result);
        anyDone = anyDone || result.ok;
    }
    exeFiles.noteOutcome(problems.join(QLatin1Char('\n')), anyDone);
    listAgainSoon();
}

void Body::dragEnterEvent(QDragEnterEvent *event)
{
    if (Targets->currentIndex() >= 0 && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Body::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    addVersions(files);
}

void Body::moveToTrash(const QStringList &names)
{
    if (names.isEmpty() || Targets->currentIndex() < 0)
        return;
    trash.moveToTrash(chosenTarget(), Target->text(), names);
}

void Body::cleanUp()
{
    if (Targets->currentIndex() < 0)
        return;
    trash.cleanUp(chosenTarget(), Target->text());
}

void Body::about()
{
    MenuActions::showAbout(this);
}
