#ifndef ROWPLACER_H
#define ROWPLACER_H

#include <QVector>

class ExeFile;
class ExeFiles;
class QGridLayout;
class QScrollArea;
class QWidget;

// Places the rows of the set in the window's list, in one of two ways: a
// short list has a row for every version, laid out whole; a long one has rows
// for the versions in view and a few on each side, standing in a pane placed
// where they belong in a list as high as all its versions (layouts stop at
// 524,287 pixels).
class RowPlacer
{
public:
    // Lists of up to this many versions have all their rows; a longer one
    // has rows for the versions in view and this many on each side.
    static const int WholeListRows = 64;
    static const int RowsBeyondView = 4;

    // frame: the scroll area's widget, laid out by frameLayout; grid: the
    // layout of the rows, which the placer moves into a pane of its own.
    RowPlacer(ExeFiles &rows, QScrollArea *area, QGridLayout *frameLayout, QGridLayout *grid);

    // Makes rows for the versions in view (and a few on each side; every
    // row for a short list) and for extra, places them in the list, and
    // gives the list the height of every version. viewTop: where the view
    // will be, or -1 for where it is.
    void place(int extra = -1, int viewTop = -1);
    // Takes every row out of the list and destroys it.
    void clear();
    // The top of the entry's row in the list, and the entry at y.
    int rowTop(int index) const;
    int rowIndexAt(int y) const;
    // The row of the entry, made and scrolled into view.
    ExeFile *bringIntoView(int index);

private:
    // One placing of the rows, for the view at viewTop (or where it is).
    void placeOnce(int extra, int viewTop);
    struct Range
    {
        int first;
        int last;
    };
    // The entries a long list has rows for, with the view's top at top.
    Range longRange(int top) const;
    // The entry whose row has the keyboard focus, or -1.
    int focusedIndex() const;
    // Puts the rows of the range in the grid, top to bottom, the others
    // beside it in its pane.
    void fillGrid();
    void chainTabOrder();
    // Shows the rows made, and destroys the rows no longer needed.
    void showAndRetire(const QVector<ExeFile *> &retired);
    // Puts the pane in the frame's layout for a short list, or out of it;
    // true where that changed.
    bool setWhole(bool whole);
    // Gives the frame the height of every version and stands the pane where
    // its first row belongs.
    void standLong();
    // Rows kept for their focus stand where they would in a whole list.
    void standOutsideRows();
    // The same from the top of the first row, as the heights tell it.
    int rowOffset(int index) const;
    int rowHeight(const ExeFile *row) const;
    // Learns the rows' heights from the rows made.
    void measureRows();
    bool isPlaced(int index) const { return index >= placed.first && index <= placed.last; }

    ExeFiles &rows;
    QScrollArea *area;
    QWidget *frame;
    QGridLayout *frameLayout;
    QGridLayout *grid;
    QWidget *pane; // holds the grid
    // The entries whose rows are in the grid, top to bottom.
    Range placed {0, -1};
    // Placing resizes the list, which asks for placing again (see place).
    bool placing = false;
    bool placeAgain = false;
    static const int MaxPasses = 3;
    // The rows' heights as laid out: the target's and each version's (-1
    // until known).
    int targetRowHeight = -1;
    int versionRowHeight = -1;
};

#endif // ROWPLACER_H
