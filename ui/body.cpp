#include "body.h"
#include "buildwatch.h"
#include "cleanupdialog.h"
#include "configstore.h"
#include "configuredtarget.h"
#include "folderwait.h"
#include "history.h"
#include "pathlock.h"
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
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QThread>

// Where the chooser keeps a target's check command.
static const int CheckRole = Qt::UserRole + 1;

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
    emptyNote = new QLabel(TargetListFrame);
    emptyNote->setObjectName(QStringLiteral("EmptyNote"));
    emptyNote->setWordWrap(true);
    emptyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    emptyNote->hide();
    gridLayout_5->addWidget(emptyNote, 1, 0);
    // Room the rows do not need stays below them.
    gridLayout_5->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2,
                          0);
    // The rows made stand in a pane of their own: in the list's layout for a
    // short list, placed by hand where they belong in a long one, whose
    // height no layout can hold (layouts stop at 524,287 pixels).
    rowPane = new QWidget(TargetListFrame);
    rowPane->setObjectName(QStringLiteral("Rows"));
    gridLayout_5->removeItem(TargetList);
    TargetList->setParent(nullptr);
    TargetList->setContentsMargins(0, 0, 0, 0);
    rowPane->setLayout(TargetList);
    gridLayout_5->addWidget(rowPane, 0, 0);
    gridLayout_5->setSizeConstraint(QLayout::SetNoConstraint);
    // The platform's quit keys, and Ctrl+Q where the platform has none (as
    // under a Windows keyboard scheme).
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (!quitKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
        quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    actionQuit->setShortcuts(quitKeys);
    connect(actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(actionAddVersion, &QAction::triggered, this, &Body::chooseVersionsToAdd);
    connect(actionCleanUp, &QAction::triggered, this, &Body::cleanUp);
    connect(actionAbout, &QAction::triggered, this, &Body::about);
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
    connect(buildWatch, &BuildWatch::followed, this,
            [this](const QString &link, const ActionResult &result) {
                if (link != chosenTarget().absoluteFilePath())
                    return;
                exeFiles.problem = result.ok
                    ? (result.warning.isEmpty()
                           ? tr("%1 follows the newest version: it leads to %2 now")
                                 .arg(QFileInfo(link).fileName(), result.after)
                           : result.warning)
                    : result.message;
                exeFiles.succeeded = false;
                listAgainSoon();
            });
    // Files dropped onto the window are added as versions of the target.
    setAcceptDrops(true);
    connect(actionPrevious, &QAction::triggered, this, &Body::goBack);
    // The platform's refresh keys (F5 here), and Ctrl+R as many programs have.
    QList<QKeySequence> refreshKeys = QKeySequence::keyBindings(QKeySequence::Refresh);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        if (!refreshKeys.contains(key))
            refreshKeys << key;
    }
    actionRefresh->setShortcuts(refreshKeys);
    connect(actionRefresh, &QAction::triggered, this, &Body::changedTargets);
    // A long message is cut at the window's edge: its tool tip shows it whole.
    connect(statusbar, &QStatusBar::messageChanged, statusbar, &QWidget::setToolTip);
    quiet = new QTimer(this);
    quiet->setObjectName(QStringLiteral("relist"));
    quiet->setSingleShot(true);
    quiet->setInterval(QuietMsecs);
    connect(quiet, &QTimer::timeout, this, &Body::changedTargets);
    watcher = new QFileSystemWatcher(this);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &Body::directoryChanged);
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
    // Rows follow the view: made as versions come into it, reused as they
    // leave.
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeRows(); });
    scrollArea->viewport()->installEventFilter(this);
    TargetListFrame->installEventFilter(this);
    exeFiles.onBringIntoView = [this](int index) { return bringIntoView(index); };
    exeFiles.onLinkRefreshed = [this] { linkRefreshed(); };
    initTargets();
    connect(&exeFiles, &ExeFiles::newLink, this, &Body::listAgainSoon);
    // A configuration line with an unknown key is told first; else what the
    // first listing did on its own.
    QStringList problems = refusedTargets;
    if (!unknownKeys().isEmpty())
        problems.prepend(unknownKeys());
    if (!problems.isEmpty())
        actionMessage = problems.join(QLatin1String("; "));
    showStatus();
}

Body::~Body()
{
    // A change still waiting for the folder goes with the window.
    FolderWait::instance()->forget();
    VersionActions::setDefaultLockWait(PathLock::DefaultWaitMsecs);
    // A copy still running is cancelled: it leaves no version and no
    // temporary behind.
    if (copier) {
        cancelCopy = true;
        copier->wait();
    }
}

void Body::initTargets()
{
    for (const ConfiguredTarget &target : ConfiguredTarget::fromConfig(config)) {
        if (target.problem.isEmpty()) {
            Targets->addItem(target.label(), QVariant::fromValue(target.file));
            Targets->setItemData(Targets->count() - 1, target.check, CheckRole);
        } else
            refusedTargets << target.refusalText();
    }
    if (Targets->count() == 0)
        showNoTargets();
    selectTarget(0);
    connect(Targets, SIGNAL(currentIndexChanged(int)), this, SLOT(selectTarget(int)));
}

void Body::showNoTargets()
{
    const QString found = ConfigStore::foundFile(options);
    QStringList looked;
    for (const QString &place : ConfigStore::searchPath(options))
        looked << QFileInfo(place).absoluteFilePath();
    const QString text = found.isEmpty()
        ? tr("No targets: no configuration found (looked for %1). Create it with lines of the "
             "form \"Target NAME DIR\".")
              .arg(looked.join(tr(" and ")))
        : tr("No targets in %1. Add lines of the form \"Target NAME DIR\".").arg(found);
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
    if (!exeFiles.problem.isEmpty())
        actionMessage = exeFiles.problem;
    else if (exeFiles.succeeded)
        actionMessage.clear();
    exeFiles.problem.clear();
    exeFiles.succeeded = false;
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
    if (!exeFiles.notice.isEmpty()) {
        actionMessage = exeFiles.notice;
        exeFiles.notice.clear();
    }
    const QString &text = actionMessage.isEmpty() ? stateMessage : actionMessage;
    if (text.isEmpty())
        statusbar->clearMessage();
    else if (text != statusbar->currentMessage())
        statusbar->showMessage(text);
}

QString Body::unknownKeys() const
{
    QStringList unknown;
    for (const int i : config.unknownEntries())
        unknown << tr("line %1: unknown key %2")
                       .arg(QString::number(config.allLines.at(i)), config.allKeys.at(i));
    return unknown.join(QLatin1String("; "));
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
            exeFiles.problem = result.ok ? result.warning : result.message;
            exeFiles.succeeded = result.ok;
            // Lines cut short (a full disk) were no way back: the user hears
            // how many.
            bool readable = true;
            QString error;
            int skipped = 0;
            History::read(&readable, &error, &skipped);
            if (skipped > 0)
                exeFiles.notice = tr("%1 lines of the history %2 are cut short or not Quillfen's, "
                                     "and were left out")
                                      .arg(QString::number(skipped), History::filePath());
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
            const bool done = result.ok || result.refusal == ActionResult::AlreadyDone;
            exeFiles.problem = done ? result.warning : result.message;
            exeFiles.succeeded = done;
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
        placeRows(current);
        row = exeFiles.rowAt(current);
    }
    if (row)
        row->Select->setFocus(Qt::OtherFocusReason);
    else
        Targets->setFocus(Qt::OtherFocusReason);
}

void Body::clearTargetList()
{
    // The list holds nothing but the rows. Taking them from the end keeps
    // this linear; QLayout::removeWidget would search the whole list for
    // each row.
    for (int i = TargetList->count() - 1; i >= 0; --i)
        delete TargetList->takeAt(i);
    placedFirst = 0;
    placedLast = -1;
    exeFiles.clear();
}

int Body::rowTop(int index) const
{
    if (ExeFile *row = exeFiles.rowAt(index)) {
        if (index >= placedFirst && index <= placedLast)
            return rowPane->y() + row->y();
    }
    return gridLayout_5->contentsMargins().top() + rowOffset(index);
}

int Body::rowOffset(int index) const
{
    const int spacing = qMax(0, TargetList->verticalSpacing());
    const int version = qMax(1, versionRowHeight) + spacing;
    if (exeFiles.targetIndex == 0 && index > 0)
        return qMax(1, targetRowHeight) + spacing + (index - 1) * version;
    return index * version;
}

int Body::rowIndexAt(int y) const
{
    const int count = exeFiles.listing.entries.size();
    const int spacing = qMax(0, TargetList->verticalSpacing());
    const int version = qMax(1, versionRowHeight) + spacing;
    int offset = y - gridLayout_5->contentsMargins().top();
    int index = 0;
    if (exeFiles.targetIndex == 0) {
        const int target = qMax(1, targetRowHeight) + spacing;
        if (offset < target)
            return 0;
        offset -= target;
        index = 1;
    }
    return qBound(0, index + qMax(0, offset) / version, qMax(0, count - 1));
}

void Body::measureRows()
{
    // A row is as high as its size hint (its height is fixed), so a row not
    // yet shown or laid out tells it as well.
    bool targetSeen = false;
    bool versionSeen = false;
    for (ExeFile *row : qAsConst(exeFiles.items)) {
        bool &seen = row->isTarget ? targetSeen : versionSeen;
        if (seen)
            continue;
        seen = true;
        row->ensurePolished();
        (row->isTarget ? targetRowHeight : versionRowHeight) = row->sizeHint().height();
    }
}

void Body::placeRows(int extra, int viewTop)
{
    if (placing)
        return;
    placing = true;
    const int count = exeFiles.listing.entries.size();
    QScrollBar *scroll = scrollArea->verticalScrollBar();
    measureRows();
    int first = 0;
    int last = count - 1;
    if (count > WholeListRows) {
        const int top = viewTop >= 0 ? viewTop : scroll->value();
        const int seenFirst = rowIndexAt(top);
        const int seenLast = rowIndexAt(top + scrollArea->viewport()->height());
        // Rows are moved once the view comes near their edge, not at every
        // step.
        const int reserve = RowsBeyondView / 2;
        const bool covered = placedLast >= placedFirst
            && (seenFirst - placedFirst >= reserve || placedFirst == 0)
            && (placedLast - seenLast >= reserve || placedLast == count - 1) && placedLast < count
            && seenFirst >= placedFirst && seenLast <= placedLast;
        first = covered ? placedFirst : qMax(0, seenFirst - RowsBeyondView);
        last = covered ? placedLast : qMin(count - 1, seenLast + RowsBeyondView);
    }
    // The row with the keyboard focus stays, wherever the view goes.
    if (extra < 0) {
        QWidget *focused = QApplication::focusWidget();
        for (QWidget *up = focused; up && up != TargetListFrame; up = up->parentWidget()) {
            if (auto *row = qobject_cast<ExeFile *>(up)) {
                extra = row->index;
                break;
            }
        }
    }
    const QVector<ExeFile *> before = exeFiles.items;
    const QVector<ExeFile *> retired = exeFiles.showRange(first, last, extra);
    const bool samePlaces = first == placedFirst && last == placedLast && before == exeFiles.items
        && retired.isEmpty();
    placedFirst = first;
    placedLast = last;
    if (!samePlaces) {
        for (int i = TargetList->count() - 1; i >= 0; --i)
            delete TargetList->takeAt(i);
        int at = 0;
        for (ExeFile *row : qAsConst(exeFiles.items)) {
            if (row->index < first || row->index > last) {
                // Out of the grid but in its pane (a widget with the focus
                // keeps it only where its parent stays).
                if (row->parentWidget() != rowPane)
                    row->setParent(rowPane);
                continue;
            }
            TargetList->addWidget(row, at++, 0, 1, 1);
        }
        // Tab goes down the rows as they stand, reused ones too.
        QWidget *previous = nullptr;
        for (ExeFile *row : qAsConst(exeFiles.items)) {
            if (row->index < first || row->index > last)
                continue;
            for (QWidget *field :
                 {static_cast<QWidget *>(row->Select), static_cast<QWidget *>(row->Name),
                  static_cast<QWidget *>(row->Link), static_cast<QWidget *>(row->ChangeLinkB),
                  static_cast<QWidget *>(row->RenameB)}) {
                if (previous)
                    QWidget::setTabOrder(previous, field);
                previous = field;
            }
        }
    }
    // A new row in a list on the screen shows at once, not once the event
    // loop gets to it, and is laid out with the others.
    const bool listShown = TargetListFrame->isVisible();
    for (ExeFile *row : qAsConst(exeFiles.items)) {
        if (listShown && row->isHidden())
            row->show();
    }
    // Out of the layout and the group, a row goes once no event of its own
    // is being handled.
    for (ExeFile *row : retired) {
        row->hide();
        row->deleteLater();
    }
    // A long list is as high as all its versions, and its rows stand where
    // they would in it; a short one is laid out whole.
    measureRows();
    const bool whole = count <= WholeListRows;
    const bool paneLaidOut = gridLayout_5->indexOf(rowPane) >= 0;
    if (whole && !paneLaidOut) {
        gridLayout_5->addWidget(rowPane, 0, 0);
        TargetListFrame->setMinimumHeight(0);
    } else if (!whole && paneLaidOut) {
        gridLayout_5->removeWidget(rowPane);
    }
    const QMargins frame = gridLayout_5->contentsMargins();
    if (!whole) {
        const qint64 height = qint64(frame.top()) + rowOffset(count - 1) + qMax(1, versionRowHeight)
            + frame.bottom();
        TargetListFrame->setMinimumHeight(int(qMin<qint64>(height, QWIDGETSIZE_MAX)));
        TargetList->activate();
        rowPane->setGeometry(frame.left(), frame.top() + rowOffset(first),
                             TargetListFrame->width() - frame.left() - frame.right(),
                             TargetList->sizeHint().height());
    }
    // Laid out at once, so that the rows stand where the view is now.
    if (!samePlaces || whole != paneLaidOut) {
        TargetList->activate();
        gridLayout_5->activate();
    }
    for (ExeFile *row : qAsConst(exeFiles.items)) {
        if (row->index < first || row->index > last) {
            // Kept for its focus, where it would stand in a whole list.
            row->setGeometry(0, rowTop(row->index) - rowPane->y(), rowPane->width(),
                             qMax(1, row->isTarget ? targetRowHeight : versionRowHeight));
        }
    }
    placing = false;
}

ExeFile *Body::bringIntoView(int index)
{
    if (index < 0 || index >= exeFiles.listing.entries.size())
        return nullptr;
    QScrollBar *scroll = scrollArea->verticalScrollBar();
    const int top = rowTop(index);
    const int height = qMax(1, index == exeFiles.targetIndex ? targetRowHeight : versionRowHeight);
    const int view = scrollArea->viewport()->height();
    if (index == exeFiles.listing.entries.size() - 1)
        scroll->setValue(scroll->maximum()); // the list's end shows whole
    else if (top < scroll->value())
        scroll->setValue(top);
    else if (top + height > scroll->value() + view)
        scroll->setValue(top + height - view);
    if (!exeFiles.rowAt(index))
        placeRows(index);
    return exeFiles.rowAt(index);
}

ExeFile *Body::showVersion(const QString &name)
{
    return bringIntoView(exeFiles.indexOfName(name));
}

bool Body::eventFilter(QObject *watched, QEvent *event)
{
    // The view's height tells which rows to make, the list's width how wide
    // they are.
    if ((watched == scrollArea->viewport() || watched == TargetListFrame)
        && event->type() == QEvent::Resize)
        placeRows();
    return QMainWindow::eventFilter(watched, event);
}

void Body::selectTarget(int idx)
{
    if (idx < 0 || idx >= Targets->count())
        return;
    const QFileInfo info = Targets->itemData(idx, Qt::UserRole).value<QFileInfo>();
    const bool anotherTarget = idx != listedIndex;
    if (anotherTarget && listedIndex >= 0)
        actionMessage.clear(); // it was about the other target
    listedIndex = idx;
    exeFiles.checkCommand = Targets->itemData(idx, CheckRole).toString();
    Target->setText(info.fileName());
    const QDir dir = info.dir();
    BaseDir->setText(dir.absolutePath());
    watch(dir.absolutePath());

    // What the user is working in stays where it is: the focus, and the
    // version at the top of the view.
    QWidget *focused = QApplication::focusWidget();
    const bool focusInList = !focused || focused == this || TargetListFrame->isAncestorOf(focused);
    QScrollBar *scroll = scrollArea->verticalScrollBar();
    QString anchorName;
    int anchorIndex = -1;
    int anchorOffset = 0;
    if (!anotherTarget && scroll->value() > 0 && !exeFiles.listing.entries.isEmpty()) {
        anchorIndex = rowIndexAt(scroll->value());
        anchorName = exeFiles.listing.entries.at(anchorIndex).name;
        anchorOffset = rowTop(anchorIndex) - scroll->value();
    }
    const int rowsBefore = exeFiles.listing.entries.size();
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
        clearTargetList();
        // Another target's list starts at its top.
        scroll->setValue(0);
    }
    exeFiles.setListing(std::move(listing));
    const VersionListing &shown = exeFiles.listing;
    int viewTop = anotherTarget ? 0 : scroll->value();
    const int anchorNow = anchorName.isEmpty() ? -1 : exeFiles.indexOfName(anchorName, anchorIndex);
    if (anchorNow >= 0)
        viewTop = qMax(0, rowTop(anchorNow) - anchorOffset);
    placeRows(-1, viewTop);
    linkPath = QFileInfo(shown.linkPath()).absoluteFilePath();
    updatePrevious();
    // Without its keep marks a clean-up could take what the user keeps.
    actionCleanUp->setEnabled(shown.state.problem().isEmpty());
    if (!shown.directoryReadable())
        stateMessage
            = tr("The directory %1 does not exist or cannot be read.").arg(dir.absolutePath());
    else if (shown.entries.isEmpty())
        stateMessage
            = tr("No versions of %1 found in %2.").arg(info.fileName(), dir.absolutePath());
    else if (!shown.state.problem().isEmpty())
        stateMessage
            = tr("%1; Clean Up is off until it is mended or removed, and a pick asks first")
                  .arg(shown.state.problem());
    else if (shown.undecodable > 0)
        stateMessage = tr("%1 entries left out: their names are not valid UTF-8, so they can be "
                          "neither shown nor changed exactly")
                           .arg(shown.undecodable);
    else
        stateMessage.clear();
    showStatus();
    if (anotherTarget)
        TargetListFrame->show();

    focused = QApplication::focusWidget();
    const bool focusLost = !focused || focused == this;
    if (focusInList && (anotherTarget || focusLost))
        focusCurrentVersion();
    if (anchorNow >= 0 || (viewTop > 0 && scroll->value() != viewTop)) {
        // The list has its new height once its layout has been handed out.
        gridLayout_5->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scroll->setValue(anchorNow >= 0 ? rowTop(anchorNow) - anchorOffset : viewTop);
    }
    if (anotherTarget || rowsBefore != shown.entries.size())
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
    return Targets->itemData(Targets->currentIndex(), Qt::UserRole).value<QFileInfo>();
}

VersionListing Body::currentListing() const
{
    return VersionListing::read(chosenTarget());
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
    if (copier) {
        QStringList names;
        for (const QString &file : files)
            names << QFileInfo(file).fileName();
        actionMessage = tr("A copy is still running: %1 was not added; add it once the copy is "
                           "done")
                            .arg(names.join(QLatin1String(", ")));
        showStatus();
        return;
    }
    // The copy runs on a thread of its own, so that the window keeps
    // painting and answering; it shares nothing with the window but these
    // counters and its results, which the window reads once it is done.
    qint64 total = 0;
    for (const QString &file : files)
        total += QFileInfo(file).size();
    copyTotal = qMax<qint64>(total, 1);
    copied = 0;
    cancelCopy = false;
    auto results = std::make_shared<QVector<ActionResult>>();
    const QFileInfo target = chosenTarget();
    copier = QThread::create([this, files, target, results] {
        qint64 before = 0;
        for (const QString &file : files) {
            VersionActions actions(target);
            // On its own thread the copy may wait for the lock, with Cancel.
            actions.setLockWait(PathLock::DefaultWaitMsecs);
            actions.setPhaseReport([this](VersionActions::Phase phase) { copyPhase = phase; });
            actions.setProgress([this, before](qint64 done, qint64 total) {
                // total 0: waiting for the lock, the copy as far as it came.
                if (total > 0)
                    copied = before + done;
                return !cancelCopy;
            });
            results->append(actions.add(file));
            before += QFileInfo(file).size();
        }
    });
    copier->setObjectName(QStringLiteral("copier"));
    if (!copyProgress) {
        copyProgress = new QProgressDialog(this);
        copyProgress->setObjectName(QStringLiteral("CopyProgress"));
        copyProgress->setWindowModality(Qt::NonModal);
        copyProgress->setMinimumDuration(500);
        copyProgress->setRange(0, 1000);
        copyProgress->setAutoClose(false);
        copyProgress->setAutoReset(false);
        connect(copyProgress, &QProgressDialog::canceled, this, [this] { cancelCopy = true; });
        copyTick = new QTimer(this);
        copyTick->setInterval(100);
        connect(copyTick, &QTimer::timeout, this, &Body::showCopyProgress);
    }
    copyProgress->reset();
    copyPhase = VersionActions::Copying;
    copyStarted.start();
    copyProgress->setWindowTitle(tr("Add Version"));
    copyNames = files.size() == 1 ? QFileInfo(files.first()).fileName()
                                  : tr("%1 files").arg(files.size());
    showCopyProgress();
    copyTick->start();
    connect(copier, &QThread::finished, this, [this, results] {
        copyTick->stop();
        // Done or cancelled, the progress goes at once.
        copyProgress->reset();
        copyProgress->hide();
        copier->deleteLater();
        copier = nullptr;
        report(*results);
        // A Cancel that came once a version was published undoes nothing:
        // it says so.
        QStringList added;
        for (const ActionResult &result : qAsConst(*results)) {
            if (result.ok && !result.added.isEmpty())
                added << result.added;
        }
        if (cancelCopy && !added.isEmpty()) {
            actionMessage = tr("Cancel came once the copy was done: %1 was added and stays")
                                .arg(added.join(QLatin1String(", ")));
            showStatus();
        }
    });
    copier->start();
}

void Body::showCopyProgress()
{
    const qint64 done = copied;
    const QString size = ExeFile::sizeText(done);
    const QString total = ExeFile::sizeText(copyTotal);
    copyProgress->setLabelText(
        copyPhase == VersionActions::Publishing ? tr("Adding %1 to the folder").arg(copyNames)
            : copyPhase == VersionActions::Checking
            ? tr("Checking %1 against the versions: %2 of %3").arg(copyNames, size, total)
            : tr("Copying %1: %2 of %3").arg(copyNames, size, total));
    copyProgress->setValue(int(done * 1000 / copyTotal));
    // Shown once the copy (or its wait) takes half a second, however far
    // it came; Qt's own estimate would wait for the value to move.
    if (!copyProgress->isVisible() && copyStarted.elapsed() >= 500)
        copyProgress->show();
}

void Body::report(const QVector<ActionResult> &results)
{
    QStringList problems;
    for (const ActionResult &result : results) {
        if (!result.ok)
            problems << result.message;
        else
            exeFiles.succeeded = true;
    }
    exeFiles.problem = problems.join(QLatin1Char('\n'));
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

void Body::moveToTrash(const QStringList &names, const QVector<QPair<QString, QString>> &kept)
{
    if (names.isEmpty() || Targets->currentIndex() < 0)
        return;
    // What the user is asked about; a version that changes while the
    // question waits (with no lock held) is not moved.
    const VersionListing seen = currentListing();
    QMessageBox confirm(QMessageBox::Question, tr("Move to Trash"),
                        tr("Move these versions of %1 to the trash?").arg(Target->text()),
                        QMessageBox::Yes | QMessageBox::Cancel, this);
    confirm.setObjectName(QStringLiteral("ConfirmTrash"));
    QStringList lines = names;
    for (const auto &version : kept)
        lines << tr("Kept: %1, as %2").arg(version.first, version.second);
    confirm.setInformativeText(lines.join(QLatin1Char('\n')));
    confirm.setDefaultButton(QMessageBox::Cancel);
    if (confirm.exec() != QMessageBox::Yes)
        return;
    const QFileInfo target = chosenTarget();
    FolderWait::instance()->run(
        target.absolutePath(),
        [target, names, seen] { return VersionActions(target).moveToTrash(names, &seen); },
        [this](const ActionResult &result) { report({result}); });
}

void Body::cleanUp()
{
    if (Targets->currentIndex() < 0)
        return;
    CleanUpDialog dialog(currentListing(), VersionActions::previousVersion(chosenTarget()), this);
    if (dialog.exec() == QDialog::Accepted)
        moveToTrash(dialog.chosen(), dialog.kept());
}

void Body::about()
{
    const QString found = ConfigStore::foundFile(options);
    QMessageBox::about(
        this, tr("About Quillfen"),
        tr("<p><b>Quillfen</b> %1</p><p>Chooses which stored version of a program its link "
           "points to.</p><p>MIT licence. Uses Qt %2 under the LGPL.</p><p>Configuration: %3</p>")
            .arg(QStringLiteral(QUILLFEN_VERSION), QString::fromLatin1(qVersion()),
                 found.isEmpty() ? tr("none found") : found.toHtmlEscaped()));
}
