#include "rowplacer.h"
#include "exefiles.h"

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

RowPlacer::RowPlacer(ExeFiles &rows, QScrollArea *area, QGridLayout *frameLayout, QGridLayout *grid)
    : rows(rows)
    , area(area)
    , frame(area->widget())
    , frameLayout(frameLayout)
    , grid(grid)
{
    // The rows made stand in a pane of their own: in the list's layout for a
    // short list, placed by hand where they belong in a long one.
    pane = new QWidget(frame);
    pane->setObjectName(QStringLiteral("Rows"));
    frameLayout->removeItem(grid);
    grid->setParent(nullptr);
    grid->setContentsMargins(0, 0, 0, 0);
    pane->setLayout(grid);
    frameLayout->addWidget(pane, 0, 0);
    frameLayout->setSizeConstraint(QLayout::SetNoConstraint);
}

void RowPlacer::clear()
{
    // The list holds nothing but the rows. Taking them from the end keeps
    // this linear; QLayout::removeWidget would search the whole list for
    // each row.
    for (int i = grid->count() - 1; i >= 0; --i)
        delete grid->takeAt(i);
    placed = {0, -1};
    rows.clear();
}

int RowPlacer::rowTop(int index) const
{
    if (rows.rowAt(index) && isPlaced(index))
        return pane->y() + rows.rowAt(index)->y();
    return frameLayout->contentsMargins().top() + rowOffset(index);
}

int RowPlacer::rowOffset(int index) const
{
    const int spacing = qMax(0, grid->verticalSpacing());
    const int version = qMax(1, versionRowHeight) + spacing;
    if (rows.targetIndex == 0 && index > 0)
        return qMax(1, targetRowHeight) + spacing + (index - 1) * version;
    return index * version;
}

int RowPlacer::rowIndexAt(int y) const
{
    const int count = rows.listing.entries.size();
    const int spacing = qMax(0, grid->verticalSpacing());
    const int version = qMax(1, versionRowHeight) + spacing;
    int offset = y - frameLayout->contentsMargins().top();
    int index = 0;
    if (rows.targetIndex == 0) {
        const int target = qMax(1, targetRowHeight) + spacing;
        if (offset < target)
            return 0;
        offset -= target;
        index = 1;
    }
    return qBound(0, index + qMax(0, offset) / version, qMax(0, count - 1));
}

int RowPlacer::rowHeight(const ExeFile *row) const
{
    return qMax(1, row->isTarget ? targetRowHeight : versionRowHeight);
}

void RowPlacer::measureRows()
{
    // A row is as high as its size hint (its height is fixed), so a row not
    // yet shown or laid out tells it as well.
    bool targetSeen = false;
    bool versionSeen = false;
    for (ExeFile *row : qAsConst(rows.items)) {
        bool &seen = row->isTarget ? targetSeen : versionSeen;
        if (seen)
            continue;
        seen = true;
        row->ensurePolished();
        (row->isTarget ? targetRowHeight : versionRowHeight) = row->sizeHint().height();
    }
}

RowPlacer::Range RowPlacer::longRange(int top) const
{
    const int count = rows.listing.entries.size();
    const int seenFirst = rowIndexAt(top);
    const int seenLast = rowIndexAt(top + area->viewport()->height());
    // Rows are moved once the view comes near their edge, not at every step.
    const int reserve = RowsBeyondView / 2;
    const bool covered = placed.last >= placed.first
        && (seenFirst - placed.first >= reserve || placed.first == 0)
        && (placed.last - seenLast >= reserve || placed.last == count - 1) && placed.last < count
        && seenFirst >= placed.first && seenLast <= placed.last;
    if (covered)
        return placed;
    return {qMax(0, seenFirst - RowsBeyondView), qMin(count - 1, seenLast + RowsBeyondView)};
}

int RowPlacer::focusedIndex() const
{
    for (QWidget *up = QApplication::focusWidget(); up && up != frame; up = up->parentWidget()) {
        if (auto *row = qobject_cast<ExeFile *>(up))
            return row->index;
    }
    return -1;
}

void RowPlacer::place(int extra, int viewTop)
{
    // Placing resizes the list, which asks for placing again: that request
    // is served once this placing is done, with the view as it is then, so
    // that no request is lost.
    if (placing) {
        placeAgain = true;
        return;
    }
    placing = true;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        placeAgain = false;
        placeOnce(pass == 0 ? extra : -1, pass == 0 ? viewTop : -1);
        if (!placeAgain)
            break;
    }
    placing = false;
}

void RowPlacer::placeOnce(int extra, int viewTop)
{
    const int count = rows.listing.entries.size();
    measureRows();
    const int top = viewTop >= 0 ? viewTop : area->verticalScrollBar()->value();
    const Range range = count > WholeListRows ? longRange(top) : Range {0, count - 1};
    // The row with the keyboard focus stays, wherever the view goes.
    if (extra < 0)
        extra = focusedIndex();
    const QVector<ExeFile *> before = rows.items;
    const QVector<ExeFile *> retired = rows.showRange(range.first, range.last, extra);
    const bool samePlaces = range.first == placed.first && range.last == placed.last
        && before == rows.items && retired.isEmpty();
    placed = range;
    if (!samePlaces)
        fillGrid();
    showAndRetire(retired);
    measureRows();
    // A long list is as high as all its versions, and its rows stand where
    // they would in it; a short one is laid out whole.
    const bool modeChanged = setWhole(count <= WholeListRows);
    if (count > WholeListRows)
        standLong();
    // Laid out at once, so that the rows stand where the view is now.
    if (!samePlaces || modeChanged) {
        grid->activate();
        frameLayout->activate();
    }
    standOutsideRows();
}

void RowPlacer::fillGrid()
{
    for (int i = grid->count() - 1; i >= 0; --i)
        delete grid->takeAt(i);
    int at = 0;
    for (ExeFile *row : qAsConst(rows.items)) {
        if (!isPlaced(row->index)) {
            // Out of the grid but in its pane (a widget with the focus keeps
            // it only where its parent stays).
            if (row->parentWidget() != pane)
                row->setParent(pane);
            continue;
        }
        grid->addWidget(row, at++, 0, 1, 1);
    }
    chainTabOrder();
}

void RowPlacer::chainTabOrder()
{
    // Tab goes down the rows as they stand, reused ones too.
    QWidget *previous = nullptr;
    for (ExeFile *row : qAsConst(rows.items)) {
        if (!isPlaced(row->index))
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

void RowPlacer::showAndRetire(const QVector<ExeFile *> &retired)
{
    // A new row in a list on the screen shows at once, not once the event
    // loop gets to it, and is laid out with the others.
    const bool listShown = frame->isVisible();
    for (ExeFile *row : qAsConst(rows.items)) {
        if (listShown && row->isHidden())
            row->show();
    }
    // Out of the layout and the group, a row goes once no event of its own
    // is being handled.
    for (ExeFile *row : retired) {
        row->hide();
        row->deleteLater();
    }
}

bool RowPlacer::setWhole(bool whole)
{
    const bool paneLaidOut = frameLayout->indexOf(pane) >= 0;
    if (whole && !paneLaidOut) {
        frameLayout->addWidget(pane, 0, 0);
        frame->setMinimumHeight(0);
    } else if (!whole && paneLaidOut) {
        frameLayout->removeWidget(pane);
    }
    return whole != paneLaidOut;
}

void RowPlacer::standLong()
{
    const int count = rows.listing.entries.size();
    const QMargins margins = frameLayout->contentsMargins();
    const qint64 height = qint64(margins.top()) + rowOffset(count - 1) + qMax(1, versionRowHeight)
        + margins.bottom();
    frame->setMinimumHeight(int(qMin<qint64>(height, QWIDGETSIZE_MAX)));
    grid->activate();
    pane->setGeometry(margins.left(), margins.top() + rowOffset(placed.first),
                      frame->width() - margins.left() - margins.right(), grid->sizeHint().height());
}

void RowPlacer::standOutsideRows()
{
    for (ExeFile *row : qAsConst(rows.items)) {
        // Kept for its focus, where it would stand in a whole list.
        if (!isPlaced(row->index))
            row->setGeometry(0, rowTop(row->index) - pane->y(), pane->width(), rowHeight(row));
    }
}

ExeFile *RowPlacer::bringIntoView(int index)
{
    if (index < 0 || index >= rows.listing.entries.size())
        return nullptr;
    QScrollBar *scroll = area->verticalScrollBar();
    const int top = rowTop(index);
    const int height = qMax(1, index == rows.targetIndex ? targetRowHeight : versionRowHeight);
    const int view = area->viewport()->height();
    if (index == rows.listing.entries.size() - 1)
        scroll->setValue(scroll->maximum()); // the list's end shows whole
    else if (top < scroll->value())
        scroll->setValue(top);
    else if (top + height > scroll->value() + view)
        scroll->setValue(top + height - view);
    if (!rows.rowAt(index))
        place(index);
    return rows.rowAt(index);
}
