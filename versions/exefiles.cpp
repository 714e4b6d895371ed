#include "exefiles.h"
#include "folderwait.h"
#include "resulttext.h"
#include "switchcheck.h"
#include "versionactions.h"
#include "versionlisting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <algorithm>

ExeFiles::ExeFiles(QObject *parent)
    : QObject(parent)
    , targetIndex(-1)
{
    // clang-format off
    connect(&group, SIGNAL(buttonClicked( QAbstractButton * )), this,
            SLOT(selectLink( QAbstractButton * )));
    // clang-format on
}

ExeFiles::~ExeFiles() = default;

void ExeFiles::clear()
{
    // A listing never runs while a row's own code is on the call stack (the
    // window lists again once control is back in the event loop), so every
    // row is deleted at once, while it is out of the layout, and its
    // deletion does not search the next listing's rows. The group finds a
    // button fastest when the last one added leaves first.
    items += spare;
    spare.clear();
    for (int i = items.size() - 1; i >= 0; --i) {
        ExeFile *row = items.at(i);
        if (row)
            group.removeButton(row->Select);
    }
    for (ExeFile *row : qAsConst(items))
        delete row;
    nextButtonId = -2;
    drafts.clear();
    if (!items.isEmpty())
        items.resize(0);
}

void ExeFiles::add(ExeFile *const &row)
{
    wire(row);
    items.append(row);
    group.addButton(row->Select, nextButtonId--);
}

// The rows as the entries they show, under their current names.
static VersionListing listingOf(const QVector<ExeFile *> &rows, const QString &base,
                                const QString &suffix, const QDir &dir)
{
    VersionListing listing;
    listing.base = base;
    listing.suffix = suffix;
    listing.dir = dir;
    listing.entries.reserve(rows.size());
    for (ExeFile *row : rows)
        listing.entries.append(row->entry);
    listing.state = FolderState::read(dir.absolutePath());
    return listing;
}

// Newest first, as the listing orders its entries.
void ExeFiles::sortByBirthTime()
{
    const int count = items.size();
    QVector<qint64> times(count);
    QVector<bool> known(count);
    for (int i = 0; i < count; ++i) {
        times[i] = items.at(i)->entry.birthMsecs;
        known[i] = items.at(i)->entry.birthKnown;
    }
    const QVector<int> order = VersionListing::newestFirstOrder(times, known);
    const QVector<ExeFile *> unsorted = items;
    for (int i = 0; i < count; ++i)
        items[i] = unsorted.at(order.at(i));
}

QVector<int> ExeFiles::newestFirstOrder(QVector<qint64> times, QVector<bool> known)
{
    return VersionListing::newestFirstOrder(times, known);
}

void ExeFiles::wire(ExeFile *row)
{
    row->Select->installEventFilter(this);
    row->Select->setToolTip(keysTip());
    connect(row, SIGNAL(newLink()), this, SIGNAL(newLink()));
    connect(row, SIGNAL(linkIsRenamed()), this, SLOT(reLink()));
    connect(row, &ExeFile::problem, this, &ExeFiles::noteProblem);
    connect(row, &ExeFile::succeeded, this, &ExeFiles::noteSuccess);
    connect(row, &ExeFile::trashRequested, this, [this, row] {
        if (onTrashRequest)
            onTrashRequest(row->entry.name);
    });
    connect(row, &ExeFile::keepRequested, this, [this, row](bool keep) {
        if (onKeepRequest)
            onKeepRequest(row->entry.name, keep);
    });
}

void ExeFiles::findLink(QString base, QString suffix, QDir dir)
{
    VersionListing found = listingOf(items, base, suffix, dir);
    const QVector<int> order = found.arrange();
    const QVector<ExeFile *> unsorted = items;
    for (int i = 0; i < order.size(); ++i)
        items[i] = unsorted.at(order.at(i));
    targetFile = QFileInfo(dir.absoluteFilePath(found.linkName()));
    if (!items.isEmpty() && linkIfMissing(&found)) {
        auto *row = new ExeFile(found.entries.at(0), nullptr);
        wire(row);
        items.insert(0, row);
    }
    listing = found;
    targetIndex = items.isEmpty() ? -1 : listing.targetIndex;
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->index = i;
    mark();
}

int ExeFiles::indexOfName(const QString &name, int hint) const
{
    const QVector<VersionEntry> &entries = listing.entries;
    for (int distance = 0; hint >= 0 && distance < 8; ++distance) {
        for (int at : {hint - distance, hint + distance}) {
            if (at >= 0 && at < entries.size() && entries.at(at).name == name)
                return at;
        }
    }
    return listing.indexOf(name);
}

bool ExeFiles::isPickable(int index) const
{
    // Another channel's link, or one someone made, is shown but is no
    // version; the target's own row has no radio button.
    return index >= 0 && index < listing.entries.size() && index != targetIndex
        && !listing.entries.at(index).isLink;
}

void ExeFiles::setListing(VersionListing next)
{
    targetFile = QFileInfo(next.dir.absoluteFilePath(next.linkName()));
    linkIfMissing(&next);
    listing = std::move(next);
    targetIndex = listing.entries.isEmpty() ? -1 : listing.targetIndex;
    // Each row to the new place of its version, by name.
    QVector<QPair<int, ExeFile *>> placed;
    placed.reserve(items.size());
    QSet<int> taken;
    for (ExeFile *row : qAsConst(items)) {
        const int at = indexOfName(row->entry.name, row->index);
        if (at < 0 || taken.contains(at)) {
            keepDraft(row);
            spare.append(row);
            continue;
        }
        taken.insert(at);
        placed.append({at, row});
    }
    std::sort(placed.begin(), placed.end(),
              [](const QPair<int, ExeFile *> &a, const QPair<int, ExeFile *> &b) {
                  return a.first < b.first;
              });
    items.clear();
    group.setExclusive(false);
    for (const auto &place : qAsConst(placed)) {
        ExeFile *row = place.second;
        items.append(row);
        if (row->entry.sameAs(listing.entries.at(place.first))) {
            row->index = place.first;
            markRow(row);
        } else {
            bind(row, place.first); // the same name, another file or link
        }
    }
    group.setExclusive(true);
}

QVector<ExeFile *> ExeFiles::showRange(int first, int last, int extra)
{
    QHash<int, ExeFile *> keep;
    for (ExeFile *row : qAsConst(items)) {
        if ((row->index >= first && row->index <= last) || row->index == extra)
            keep.insert(row->index, row);
        else {
            keepDraft(row);
            spare.append(row);
        }
    }
    QVector<int> wanted;
    for (int i = qMax(0, first); i <= last && i < listing.entries.size(); ++i)
        wanted.append(i);
    if (extra >= 0 && extra < listing.entries.size() && (extra < first || extra > last))
        wanted.insert(extra < first ? 0 : wanted.size(), extra);
    QVector<ExeFile *> next;
    next.reserve(wanted.size());
    group.setExclusive(false);
    for (int index : qAsConst(wanted)) {
        if (ExeFile *row = keep.value(index)) {
            next.append(row);
        } else if (!spare.isEmpty()) {
            ExeFile *row = spare.takeLast();
            bind(row, index);
            next.append(row);
        } else {
            next.append(makeRow(index));
        }
    }
    group.setExclusive(true);
    items = next;
    QVector<ExeFile *> retired;
    retired.swap(spare);
    for (ExeFile *row : qAsConst(retired))
        group.removeButton(row->Select);
    return retired;
}

ExeFile *ExeFiles::rowAt(int index) const
{
    const auto found = std::lower_bound(items.begin(), items.end(), index,
                                        [](const ExeFile *row, int at) { return row->index < at; });
    return found != items.end() && (*found)->index == index ? *found : nullptr;
}

ExeFile *ExeFiles::makeRow(int index)
{
    auto *row = new ExeFile(listing.entries.at(index), nullptr);
    wire(row);
    group.addButton(row->Select, nextButtonId--);
    row->index = index;
    markRow(row);
    restoreDraft(row);
    return row;
}

void ExeFiles::bind(ExeFile *row, int index)
{
    keepDraft(row);
    row->setEntry(listing.entries.at(index));
    row->index = index;
    markRow(row);
    restoreDraft(row);
}

void ExeFiles::keepDraft(const ExeFile *row)
{
    if (row->Name->isModified() && !row->Name->isReadOnly())
        drafts.insert(row->entry.name, {row->Name->text(), row->Name->cursorPosition()});
}

void ExeFiles::restoreDraft(ExeFile *row)
{
    const auto draft = drafts.find(row->entry.name);
    if (draft == drafts.end() || row->Name->isReadOnly())
        return;
    row->Name->setText(draft->text);
    row->Name->setCursorPosition(draft->cursor);
    row->Name->setModified(true);
    drafts.erase(draft);
}

void ExeFiles::mark()
{
    // A current version that is current no more is unchecked, which an
    // exclusive group would refuse.
    group.setExclusive(false);
    for (ExeFile *row : qAsConst(items))
        markRow(row);
    group.setExclusive(true);
}

void ExeFiles::markRow(ExeFile *row)
{
    const int i = row->index;
    const bool target = i == targetIndex;
    const bool current = targetIndex >= 0 && listing.isCurrent(i);
    row->isTarget = target;
    row->targetFile = targetFile;
    // Another channel's link, or one someone made, is shown but is no
    // version: it cannot be picked or renamed here.
    const bool otherLink = !target && row->isLink;
    if (row->Select->isEnabled() == otherLink) {
        row->Select->setEnabled(!otherLink);
        row->RenameB->setEnabled(!otherLink);
        row->Select->setToolTip(otherLink
                                    ? tr("A link to %1, not a version of %2: it cannot be picked")
                                          .arg(row->entry.linkTarget, listing.linkName())
                                    : keysTip());
    }
    // Each change restyles or relays the widget: only what differs.
    if (row->Select->isChecked() != current)
        row->Select->setChecked(current);
    row->setKept(listing.isKept(i));
    row->setChanged(listing.verified(i) == VersionListing::Changed);
    const QLatin1String style(current ? ExeFile::CurrentStyle : ExeFile::VersionStyle);
    if (row->Name->styleSheet() != style)
        row->Name->setStyleSheet(style);
    if (row->Select->isHidden() != target)
        row->Select->setHidden(target);
    if (row->RenameB->isHidden() != target)
        row->RenameB->setHidden(target);
    row->Name->setReadOnly(target || otherLink); // renamed by no one here
    const bool offerLink = target && !row->isLink;
    if (row->ChangeLinkB->isHidden() == offerLink)
        row->ChangeLinkB->setHidden(!offerLink);
}

void ExeFiles::selectLink(QAbstractButton *b)
{
    ExeFile *picked = nullptr;
    for (ExeFile *row : qAsConst(items)) {
        if (row->Select == b) {
            picked = row;
            break;
        }
    }
    if (!picked || targetIndex < 0)
        return;
    pick(picked->entry.name, false);
}

void ExeFiles::pick(const QString &name, bool force)
{
    const QFileInfo target = targetFile;
    FolderWait::instance()->run(
        target.absolutePath(),
        [target, name, force] {
            VersionActions actions(target);
            actions.setForce(force);
            return actions.pick(name);
        },
        [this, name, force](const ActionResult &result) {
            // A version changed since it was recorded: the user is asked,
            // once no row is on the call stack, saying what changed.
            const bool changed = result.error.kind == Error::ContentChanged;
            if (!force && (changed || result.error.kind == Error::StateUnreadable)) {
                QMetaObject::invokeMethod(
                    this,
                    [this, name, result, changed] {
                        if (QMessageBox::question(
                                QApplication::activeWindow(),
                                changed ? tr("Changed Version") : tr("Unreadable Folder State"),
                                tr("%1.\n\nPick it all the same?").arg(ResultText::message(result)),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                            == QMessageBox::Yes) {
                            pick(name, true);
                            return;
                        }
                        noteResult(result);
                        emit newLink();
                    },
                    Qt::QueuedConnection);
                return;
            }
            noteResult(result);
            if (result.ok && !checkCommand.isEmpty())
                checkPick(result);
            // A pick changes the link alone: it is shown without reading
            // every version again (the folder's own notice lists the rest).
            if (result.ok && result.setAside.isEmpty() && refreshLink() && onLinkRefreshed) {
                onLinkRefreshed();
                return;
            }
            emit newLink();
        });
}

bool ExeFiles::refreshLink()
{
    if (listing.targetIndex != 0 || listing.partial)
        return false;
    const VersionListing fresh = VersionListing::readSome(targetFile, {});
    if (fresh.targetIndex != 0 || !fresh.entries.at(0).isLink
        || fresh.entries.at(0).name != listing.entries.at(0).name)
        return false;
    // The version it leads to, as the listing shows it.
    const int leadsTo = fresh.currentIndex();
    const int shown = leadsTo < 0 ? -1 : indexOfName(fresh.entries.at(leadsTo).name);
    if (shown < 0 || !listing.entries.at(shown).sameAs(fresh.entries.at(leadsTo)))
        return false;
    listing.entries[0] = fresh.entries.at(0);
    listing.state = fresh.state;
    mark();
    return true;
}

void ExeFiles::checkPick(const ActionResult &picked)
{
    const QFileInfo target = targetFile;
    const SwitchCheck check(target, checkCommand, SwitchCheck::DefaultTimeoutSecs);
    check.checkLater(picked, this, [this, target, picked, check](const Error &why) {
        if (!why.failed())
            return;
        // Undone once the folder is free, and told in the status bar.
        FolderWait::instance()->run(
            target.absolutePath(),
            [target, picked] {
                return VersionActions(target).pointBack(picked.before, picked.after);
            },
            [this, picked, why, check](const ActionResult &back) {
                noteResult(check.outcome(picked, why, back));
                emit newLink();
            });
    });
}

QString ExeFiles::keysTip()
{
    return tr("Space or Enter points the link to this version; the arrow keys only move between "
              "versions");
}

bool ExeFiles::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    ExeFile *row = nullptr;
    for (int i = 0; i < items.size() && !row; ++i) {
        if (items.at(i)->Select == watched)
            row = items.at(i);
    }
    if (!row)
        return QObject::eventFilter(watched, event);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Picks as a click does; the new listing comes once this handler
        // has returned.
        row->Select->click();
        return true;
    }
    // A page is as many rows as the list shows at once.
    QScrollArea *area = nullptr;
    for (QWidget *up = row->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea *>(up);
    const int page = area ? qMax(1, area->viewport()->height() / qMax(1, row->height())) : 10;
    const std::optional<int> led = keyLeadsTo(key, row->index, page);
    if (!led)
        return QObject::eventFilter(watched, event);
    const int to = *led >= 0 ? *led : row->index; // nothing further that way
    ExeFile *next = onBringIntoView ? onBringIntoView(to) : rowAt(to);
    if (next) {
        next->Select->setFocus(Qt::TabFocusReason);
        if (area)
            area->ensureWidgetVisible(next);
    }
    return true;
}

int ExeFiles::pickableFrom(int from, int step, int skip) const
{
    int found = -1;
    for (int i = from; i >= 0 && i < listing.entries.size(); i += step) {
        if (!isPickable(i))
            continue;
        found = i;
        if (skip-- <= 0)
            break;
    }
    return found;
}

std::optional<int> ExeFiles::keyLeadsTo(int key, int from, int page) const
{
    // Where each key leads, counted in the versions that can be picked.
    const int count = listing.entries.size();
    switch (key) {
    case Qt::Key_Up:
        return pickableFrom(from - 1, -1, 0);
    case Qt::Key_Down:
        return pickableFrom(from + 1, 1, 0);
    case Qt::Key_Home:
        return pickableFrom(0, 1, 0);
    case Qt::Key_End:
        return pickableFrom(count - 1, -1, 0);
    case Qt::Key_PageUp: {
        const int paged = pickableFrom(from - 1, -1, page - 1);
        return paged >= 0 ? paged : pickableFrom(0, 1, 0);
    }
    case Qt::Key_PageDown: {
        const int paged = pickableFrom(from + 1, 1, page - 1);
        return paged >= 0 ? paged : pickableFrom(count - 1, -1, 0);
    }
    default:
        return std::nullopt;
    }
}

void ExeFiles::noteResult(const ActionResult &result)
{
    outcome = {result.ok ? ResultText::warning(result) : ResultText::message(result), result.ok};
}

bool ExeFiles::linkIfMissing(VersionListing *listing)
{
    if (listing->targetIndex >= 0 || listing->newestVersion() < 0)
        return false;
    const ActionResult made = VersionActions(targetFile).linkNewest();
    // Another Quillfen at work in the folder: a later listing links it.
    if (made.error.kind != Error::Busy)
        noteSideEffect(made);
    // A change the user did not ask for is told, and recorded for Back.
    if (made.changed && notice.isEmpty())
        notice = made.before.isEmpty() ? tr("%1 did not exist: it was made, leading to %2")
                                             .arg(listing->linkName(), made.after)
                                       : tr("%1 led to %2, which is gone: it leads to %3 now")
                                             .arg(listing->linkName(), made.before, made.after);
    // The link made now, or a file at its name that the listing did not
    // show (a hidden one), which stays and is shown as the target.
    const VersionEntry standing = VersionEntry::read(listing->dir, listing->linkName());
    if (!standing.isFile)
        return false;
    listing->entries.insert(0, standing);
    listing->targetIndex = 0;
    return true;
}

// What the listing did on its own is told without hiding what the user's
// last action came to.
void ExeFiles::noteSideEffect(const ActionResult &result)
{
    if (!result.ok)
        notice = ResultText::message(result);
    else if (!result.warning.isEmpty())
        notice = ResultText::warning(result);
}

void ExeFiles::noteSuccess()
{
    outcome.succeeded = true;
    emit newLink();
}

// A row's problem waits for the listing that follows; an operation that ends
// in no listing of its own asks for one, which shows the disk as it is.
void ExeFiles::noteProblem(QString message)
{
    outcome.problem = message;
    emit newLink();
}

// The link followed the renamed version inside the rename itself; the new
// listing shows where it leads.
void ExeFiles::reLink()
{
    emit newLink();
}
