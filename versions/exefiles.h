#ifndef EXEFILES_H
#define EXEFILES_H

#include "actionresult.h"
#include "exefile.h"
#include "pack.h"
#include "versionlisting.h"

#include <QButtonGroup>
#include <QDir>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;

// The rows of the current listing: ordered newest first, with the target row
// found (or its link created) and the version the link points to marked.
class ExeFiles : public QObject, public Pack<ExeFile *>
{
    Q_OBJECT

public:
    explicit ExeFiles(QObject *parent);
    ~ExeFiles() override;

    void clear() override;
    void add(ExeFile *const &row) override;

    void findLink(QString base, QString suffix, QDir dir);

    // Every entry of the target's folder, as data: the target first, then
    // the versions newest first. Rows exist only for the entries the window
    // shows (showRange); items holds them in the listing's order.
    VersionListing listing;
    // Takes a new listing: rows of entries still there move to their places
    // (keeping what is typed in them, and the focus), rows of entries that
    // changed show them anew, and rows of entries that are gone wait for
    // showRange to reuse or hand them back.
    void setListing(VersionListing next);
    // Makes rows exactly for the entries first to last and for extra (one
    // more entry, or -1), reusing the rows that leave; returns the rows no
    // longer needed, out of the set and its group, for the caller to take
    // out of its layout and destroy.
    QVector<ExeFile *> showRange(int first, int last, int extra = -1);
    // The row that shows the entry at index, or nullptr.
    ExeFile *rowAt(int index) const;
    // The entry of that name, looked for near hint first (a new listing
    // mostly moves entries by a few places), or -1.
    int indexOfName(const QString &name, int hint = -1) const;
    // The entry can be picked: its radio button shows and is enabled.
    bool isPickable(int index) const;
    // Asked for the row of an entry in the window's view, to move the
    // keyboard focus to it.
    std::function<ExeFile *(int index)> onBringIntoView;
    // Told when a pick changed the link and nothing else, which the set has
    // shown without listing the folder again.
    std::function<void()> onLinkRefreshed;
    // Reads the link again, and the folder's state; false where the listing
    // no longer holds what it leads to, so that the folder must be listed.
    bool refreshLink();

    void sortByBirthTime();

    // The order of a selection sort, newest first, over birth times in
    // milliseconds; known[i] is false where a time is unknown. Element k is
    // the index of the row that ends up at position k.
    static QVector<int> newestFirstOrder(QVector<qint64> times, QVector<bool> known);

    int targetIndex;
    QButtonGroup group;
    // The target's link, whose versions the rows are.
    QFileInfo targetFile;
    // What the last action came to, for the window's next listing: what it
    // could not do (or warns of), and whether it succeeded.
    struct Outcome
    {
        QString problem;
        bool succeeded = false;
    };
    // An action of the window's own, told at the next listing as a row's is.
    void noteOutcome(const QString &problem, bool succeeded) { outcome = {problem, succeeded}; }
    void noteNotice(const QString &text) { notice = text; }
    // What was noted since the last taking; cleared by taking it.
    Outcome takeOutcome() { return std::exchange(outcome, Outcome()); }
    // What the listing did on its own (a link made or re-pointed), or could
    // not do, since the last taking; cleared by taking it.
    QString takeNotice() { return std::exchange(notice, QString()); }

    // Run after each pick (see SwitchCheck); empty for none.
    QString checkCommand;

    // Called when the user asks to move the version of that name to the
    // trash (a signal would renumber the set's slots).
    std::function<void(const QString &name)> onTrashRequest;
    // Called when the user asks to keep that version on purpose, or not.
    std::function<void(const QString &name, bool keep)> onKeepRequest;

    // The radio buttons' tool tip: which keys pick.
    static QString keysTip();

protected:
    // The arrow keys, Home, End and the page keys on a version's radio
    // button move the focus between versions and never change the disk;
    // Space (the button's own) and Enter pick.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void newLink();

private slots:
    void selectLink(QAbstractButton *b);
    void reLink();
    void noteProblem(QString message);
    void noteSuccess();

private:
    // Points the link to the version of that name once the folder is free;
    // force: also where its content changed since it was recorded.
    void pick(const QString &name, bool force);
    // Runs the check command for a pick that moved the link, and points it
    // back where the check fails.
    void checkPick(const ActionResult &picked);
    // The pickable entry skip places on from from, going by step; -1 where
    // there is none.
    int pickableFrom(int from, int step, int skip) const;
    // Where a moving key leads from the entry from (-1: nowhere further),
    // or nothing for another key. page: the rows the list shows at once.
    std::optional<int> keyLeadsTo(int key, int from, int page) const;
    // Keeps what an action came to for the window's next listing.
    void noteResult(const ActionResult &result);
    void noteSideEffect(const ActionResult &result);

    Outcome outcome;
    QString notice;
    // Where the target has no link, has one made to the newest version and
    // puts its entry first. True when the listing gained the target.
    bool linkIfMissing(VersionListing *listing);
    // Relays the row's announcements to the set.
    void wire(ExeFile *row);
    // Marks the target, the current version and what each row offers.
    void mark();
    void markRow(ExeFile *row);
    // Shows the entry at index in the row, with a name typed for it earlier.
    void bind(ExeFile *row, int index);
    ExeFile *makeRow(int index);
    // A name typed in a row and not applied is kept with the version's name
    // while the row shows another version, and given back when it returns.
    struct Draft
    {
        QString text;
        int cursor = 0;
    };
    QHash<QString, Draft> drafts;
    void keepDraft(const ExeFile *row);
    void restoreDraft(ExeFile *row);
    // Rows whose entries are gone, to be reused or handed back.
    QVector<ExeFile *> spare;
    // Ids are handed out as the toolkit would (-2, -3, ...) without it
    // scanning the whole group for every button.
    int nextButtonId = -2;
};

#endif // EXEFILES_H
