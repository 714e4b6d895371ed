/*
 * ExeFiles, a Pack of ExeFile rows that share one radio button group, is driven here without a
 * window. Tests build a folder with VersionDir, make one row per name with fill, and check what
 * add, clear, the birth-time sort and findLink do to the row order, the button ids, targetIndex,
 * the rows' marks and the files on disk. newestFirstOrder is also compared with a plain selection
 * sort on random data, and VersionListing::arrange with a fixed folder. Rows go by deleteLater, so
 * tests that check deletion send the deferred-delete events themselves. initTestCase skips
 * everything when the file system keeps no birth times.
 */
#include "exefiles.h"
#include "rowdriver.h"
#include "versiondir.h"

#include <QtTest>

#include <numeric>

#include <fcntl.h>
#include <unistd.h>

// The version set without a window: container, order, target, link creation
// and the marks it leaves on the rows.
class TestExeFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pack_ownClearLeavesItems();
    void clear_disposesRowsAndSkipsNulls();
    void add_wiresRowAndNumbersButtons();
    void metaObject_castsByClassName();
    void sort_newestFirst_tiesKeepEarlier();
    void sort_unknownTimesKeepOrder();
    void arrange_linkMovesNoVersion_data();
    void arrange_linkMovesNoVersion();
    void sortOrder_matchesPlainSelectionSort_data();
    void sortOrder_matchesPlainSelectionSort();
    void findLink_empty_createsNothing();
    void findLink_marksCurrentVersion();
    void findLink_namesakeBornLater_neverTheTarget_data();
    void findLink_namesakeBornLater_neverTheTarget();
    void findLink_linkOutsideListing_marksNothing();
    void findLink_undecodableLinkTarget_marksNothing();
    void findLink_missingLink_createdToNewest_data();
    void findLink_missingLink_createdToNewest();
    void findLink_nothingButALinkIsReplaced_data();
    void findLink_nothingButALinkIsReplaced();

private:
    // Rows are made without a parent and handed to the set; the returned list keeps the order of
    // adding, which tests use after the set has reordered its items.
    QList<ExeFile *> fill(ExeFiles &set, VersionDir &dir, const QStringList &names);
    // File names in the set's current item order.
    static QStringList names(const ExeFiles &set);
    // RowDriver reaches a row's radio button and its green mark for these checks.
    static QRadioButton *select(ExeFile *row) { return RowDriver::select(row); }
    static bool isGreen(ExeFile *row) { return RowDriver::isGreen(row); }
};

void TestExeFiles::initTestCase()
{
    // A skip in initTestCase skips every test of the class.
    VersionDir probe;
    if (!probe.hasBirthTimes())
        QSKIP("this file system keeps no birth times, so no newest-first order can be checked");
}

QList<ExeFile *> TestExeFiles::fill(ExeFiles &set, VersionDir &dir, const QStringList &names)
{
    QList<ExeFile *> rows;
    for (const QString &name : names) {
        auto *row = new ExeFile(QDir(dir.path()), name, nullptr);
        set.add(row);
        rows << row;
    }
    return rows;
}

QStringList TestExeFiles::names(const ExeFiles &set)
{
    QStringList result;
    for (ExeFile *row : set.items)
        result << row->fileInfo.fileName();
    return result;
}

void TestExeFiles::pack_ownClearLeavesItems()
{
    Pack<QObject *> pack;
    // Clearing an empty Pack is harmless.
    pack.clear();
    QVERIFY(pack.items.isEmpty());
    QObject a;
    QPointer<QObject> watch(&a);
    pack.add(&a);
    // The same pointer added twice is held twice.
    pack.add(&a);
    QCOMPARE(pack.items.size(), 2);
    pack.clear();
    QVERIFY(pack.items.isEmpty());
    // Pack's own clear only empties the list: the object on the stack is still alive, so nothing
    // was deleted.
    QVERIFY(!watch.isNull());
}

void TestExeFiles::clear_disposesRowsAndSkipsNulls()
{
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    ExeFiles set(nullptr);
    set.clear();
    const QList<ExeFile *> rows
        = fill(set, dir, {QStringLiteral("app-1.exe"), QStringLiteral("app-1.exe")});
    // A null item checks that clear passes over it.
    set.items.append(nullptr);
    QPointer<ExeFile> first(rows.at(0));
    QPointer<ExeFile> second(rows.at(1));
    Pack<ExeFile *> &pack = set;
    pack.clear(); // through the base, as the window may
    QVERIFY(set.items.isEmpty());
    // ExeFiles' clear also takes every button out of the group.
    QVERIFY(set.group.buttons().isEmpty());
    // deleteLater takes effect only when DeferredDelete events are sent; after that the QPointers
    // read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
}

void TestExeFiles::add_wiresRowAndNumbersButtons()
{
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    dir.add(QStringLiteral("app-2.exe"), "2");
    // Two rounds, each with a new set, so the ids cannot depend on anything a previous set left
    // behind.
    for (int listing = 0; listing < 2; ++listing) {
        ExeFiles set(nullptr);
        const QList<ExeFile *> rows
            = fill(set, dir,
                   {QStringLiteral("app-1.exe"), QStringLiteral("app-2.exe"),
                    QStringLiteral("app-1.exe")});
        // The ids the toolkit would give: -2, -3, ... in the order of adding.
        QCOMPARE(set.group.id(select(rows.at(0))), -2);
        QCOMPARE(set.group.id(select(rows.at(1))), -3);
        // The second app-1.exe is still a row of its own, so there are three items.
        QCOMPARE(set.items.size(), 3);
        // A row's newLink is relayed exactly once as the set's newLink.
        QSignalSpy relayed(&set, SIGNAL(newLink()));
        emit rows.at(1)->newLink();
        QCOMPARE(relayed.count(), 1);
        set.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A second listing in the same set starts from -2 again.
        auto *again = new ExeFile(QDir(dir.path()), QStringLiteral("app-2.exe"), nullptr);
        set.add(again);
        // clear took the buttons out of the group, so the next button gets -2 again.
        QCOMPARE(set.group.id(select(again)), -2);
        set.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TestExeFiles::metaObject_castsByClassName()
{
    ExeFiles set(nullptr);
    // qt_metacast finds the class by name and, for the base's name, returns the pointer to the
    // Pack part of the object; an unrelated name gives null.
    QCOMPARE(set.qt_metacast("ExeFiles"), static_cast<void *>(&set));
    QCOMPARE(set.qt_metacast("Pack<ExeFile*>"),
             static_cast<void *>(static_cast<Pack<ExeFile *> *>(&set)));
    QVERIFY(!set.qt_metacast("Body"));
    const QMetaObject *meta = set.metaObject();
    // The class's own methods start at methodOffset, in the order newLink, selectLink, reLink.
    QCOMPARE(meta->method(meta->methodOffset()).methodSignature(), QByteArray("newLink()"));
    QCOMPARE(meta->method(meta->methodOffset() + 1).methodSignature(),
             QByteArray("selectLink(QAbstractButton*)"));
    QCOMPARE(meta->method(meta->methodOffset() + 2).methodSignature(), QByteArray("reLink()"));
}

void TestExeFiles::sort_newestFirst_tiesKeepEarlier()
{
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    dir.add(QStringLiteral("app-2.exe"), "2");
    dir.add(QStringLiteral("app-3.exe"), "3");
    dir.link(QStringLiteral("app-2.exe"), QStringLiteral("app.exe")); // born as app-2.exe
    ExeFiles set(nullptr);
    fill(set, dir,
         {QStringLiteral("app-1.exe"), QStringLiteral("app-2.exe"), QStringLiteral("app-3.exe"),
          QStringLiteral("app.exe")});
    // The versions are born in the order 1, 2, 3, so newest first is 3, 2, 1, with the link placed
    // by its time.
    set.sortByBirthTime();
    // The link ties with app-2.exe and is only moved past the older app-1.exe.
    QCOMPARE(names(set), (QStringList {"app-3.exe", "app-2.exe", "app.exe", "app-1.exe"}));
    set.clear();
}

void TestExeFiles::sort_unknownTimesKeepOrder()
{
    VersionDir dir;
    dir.add(QStringLiteral("app-2.exe"), "2");
    ExeFiles set(nullptr);
    // Rows for names that are not there have no birth time: each compares as
    // equal to every other, so nothing moves.
    fill(set, dir,
         {QStringLiteral("b-missing"), QStringLiteral("app-2.exe"), QStringLiteral("a-missing")});
    set.sortByBirthTime();
    QCOMPARE(names(set), (QStringList {"b-missing", "app-2.exe", "a-missing"}));
    set.clear();
}

// The order of the plain selection sort, comparing as QDateTime::msecsTo
// does: an unknown time is equal to everything.
static QVector<int> plainSelectionSort(QVector<qint64> times, QVector<bool> known)
{
    QVector<int> order(times.size());
    std::iota(order.begin(), order.end(), 0);
    // Each pass picks the first newest entry from i on; with zero or one entries no pass runs.
    for (int i = 0; i < times.size() - 1; ++i) {
        int best = i;
        for (int j = i + 1; j < times.size(); ++j) {
            // j replaces best only when both times are known and strictly newer, so ties and
            // unknown times keep the earlier entry.
            if (known[best] && known[j] && times[j] - times[best] > 0)
                best = j;
        }
        // The swap moves the entry at i to best's place, and times and known move with it so that
        // later passes compare the moved values. For times 5, 9, 9: pass 0 picks index 1 and gives
        // the order 1, 0, 2; pass 1 compares 5 with 9 and gives 1, 2, 0.
        if (best != i) {
            std::swap(order[i], order[best]);
            std::swap(times[i], times[best]);
            std::swap(known[i], known[best]);
        }
    }
    return order;
}

void TestExeFiles::sortOrder_matchesPlainSelectionSort_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("distinctTimes");
    QTest::addColumn<int>("unknownPercent");
    QTest::newRow("empty") << 0 << 1 << 0;
    QTest::newRow("one") << 1 << 1 << 0;
    QTest::newRow("all equal") << 50 << 1 << 0;
    QTest::newRow("all unknown") << 50 << 5 << 100;
    QTest::newRow("many ties") << 300 << 4 << 0;
    QTest::newRow("ties and unknowns") << 300 << 6 << 20;
    QTest::newRow("mostly distinct, few unknown") << 1000 << 100000 << 3;
    QTest::newRow("odd size") << 257 << 30 << 10;
}

void TestExeFiles::sortOrder_matchesPlainSelectionSort()
{
    QFETCH(int, count);
    QFETCH(int, distinctTimes);
    QFETCH(int, unknownPercent);
    // The seed comes from the row, so each row sees the same data on every run.
    QRandomGenerator generator(quint32(count * 7919 + distinctTimes));
    for (int round = 0; round < 20; ++round) {
        QVector<qint64> times(count);
        QVector<bool> known(count);
        for (int i = 0; i < count; ++i) {
            // Times fall on distinctTimes values, so a small count of values forces many ties.
            times[i] = 1700000000000LL + generator.bounded(distinctTimes);
            // bounded(100) is always below 100, so 100 makes every time unknown and 0 none.
            known[i] = int(generator.bounded(100)) >= unknownPercent;
        }
        // newestFirstOrder must give the very order of the reference, ties and unknowns included,
        // not just any newest-first order.
        QCOMPARE(ExeFiles::newestFirstOrder(times, known), plainSelectionSort(times, known));
    }
}

void TestExeFiles::arrange_linkMovesNoVersion_data()
{
    // A link is born as the version it leads to (-1: unknown); wherever it
    // leads, the versions keep one order, also those born in the same
    // millisecond.
    QTest::addColumn<qint64>("linkBorn");
    QTest::newRow("born with the newest") << qint64(9);
    QTest::newRow("born with the tied versions") << qint64(5);
    QTest::newRow("born when no one knows") << qint64(-1);
}

void TestExeFiles::arrange_linkMovesNoVersion()
{
    QFETCH(qint64, linkBorn);
    VersionListing listing(QFileInfo(QStringLiteral("/srv/app/app.exe")));
    // In the order of their names, as the folder is read.
    QStringList order {"app-0.exe", "app-1.exe", "app-2.exe", "app-3.exe",
                       "app-4.exe", "app-5.exe", "app.exe"};
    // Birth times follow the names by index; the last entry, app.exe, is the link, born at
    // linkBorn.
    const QVector<qint64> born {9, 1, 5, 5, 9, 5, linkBorn};
    for (int i = 0; i < order.size(); ++i) {
        listing.entries.append(VersionEntry());
        listing.entries.last().name = order.at(i);
        listing.entries.last().birthKnown = born.at(i) >= 0;
        listing.entries.last().birthMsecs = born.at(i);
    }
    // The expected order is what the selection sort gives the six versions alone, with times 9, 1,
    // 5, 5, 9, 5. The second pass swaps app-1 (1) with app-4 (9), and the fifth pass swaps app-1
    // with app-5, so app-1 ends last, behind app-2, app-3 and app-5.
    listing.arrange();
    order.clear();
    for (const VersionEntry &entry : qAsConst(listing.entries))
        order << entry.name;
    // The link first, then the versions' order of a folder without it.
    QCOMPARE(order,
             (QStringList {"app.exe", "app-0.exe", "app-4.exe", "app-2.exe", "app-3.exe",
                           "app-5.exe", "app-1.exe"}));
}

void TestExeFiles::findLink_empty_createsNothing()
{
    VersionDir dir;
    ExeFiles set(nullptr);
    // An empty folder has no version to link, so findLink writes nothing and marks no target.
    set.findLink(QStringLiteral("app"), QStringLiteral("exe"), QDir(dir.path()));
    QCOMPARE(set.targetIndex, -1);
    QVERIFY(dir.entries().isEmpty());
}

void TestExeFiles::findLink_marksCurrentVersion()
{
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    dir.add(QStringLiteral("app-2.exe"), "2");
    // app.exe leads to the older app-1.exe, not to the newest.
    dir.link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    ExeFiles set(nullptr);
    fill(set, dir,
         {QStringLiteral("app-1.exe"), QStringLiteral("app-2.exe"), QStringLiteral("app.exe")});
    set.findLink(QStringLiteral("app"), QStringLiteral("exe"), QDir(dir.path()));
    // The link stands first, whatever its birth time.
    QCOMPARE(names(set), (QStringList {"app.exe", "app-2.exe", "app-1.exe"}));
    // targetIndex is the link row's place among the sorted items.
    QCOMPARE(set.targetIndex, 0);
    ExeFile *target = set.items.at(0);
    QVERIFY(target->isTarget);
    // The target row hides its radio button and its RenameB and ChangeLinkB buttons.
    QVERIFY(select(target)->isHidden());
    QVERIFY(target->findChild<QPushButton *>(QStringLiteral("RenameB"))->isHidden());
    QVERIFY(target->findChild<QPushButton *>(QStringLiteral("ChangeLinkB"))->isHidden());
    // The row the link leads to, app-1.exe, now last, is checked and green; app-2.exe is neither,
    // and it is no target.
    QVERIFY(select(set.items.at(2))->isChecked() && isGreen(set.items.at(2)));
    QVERIFY(!select(set.items.at(1))->isChecked() && !isGreen(set.items.at(1)));
    QVERIFY(!set.items.at(1)->isTarget);
    set.clear();
}

// A file the program writes beside itself, born after the link's name was
// taken by a plain file, is never the target: the target is the file of
// exactly the link's name.
void TestExeFiles::findLink_namesakeBornLater_neverTheTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("later");
    QTest::newRow("another suffix") << "app.exe"
                                    << "app.log";
    QTest::newRow("no suffix") << "tool"
                               << "tool.log";
}

void TestExeFiles::findLink_namesakeBornLater_neverTheTarget()
{
    QFETCH(QString, target);
    QFETCH(QString, later);
    VersionDir dir;
    // The plain file at the link's name is made first, so the later file is the newer one.
    dir.add(target, "plain, older");
    dir.add(later, "newer");
    ExeFiles set(nullptr);
    // The later file is listed first, so only findLink can bring the target to the front.
    fill(set, dir, {later, target});
    const QFileInfo link(dir.path(target));
    // For "tool", completeBaseName is "tool" and suffix is empty, which is the no-suffix case.
    set.findLink(link.completeBaseName(), link.suffix(), QDir(dir.path()));
    QCOMPARE(set.targetIndex, 0);
    QCOMPARE(set.items.at(0)->fileInfo.fileName(), target);
    QVERIFY(!set.items.at(1)->isTarget);
    // Not a link: "to Link" is offered and no version is marked.
    QVERIFY(!set.items.at(0)->findChild<QPushButton *>(QStringLiteral("ChangeLinkB"))->isHidden());
    // Because the target is no link, no version row is checked.
    QVERIFY(!select(set.items.at(1))->isChecked());
    set.clear();
}

void TestExeFiles::findLink_linkOutsideListing_marksNothing()
{
    VersionDir dir;
    dir.add(QStringLiteral("elsewhere.bin"), "x");
    dir.add(QStringLiteral("app-1.exe"), "1");
    // The link leads to elsewhere.bin, which has no row.
    dir.link(QStringLiteral("elsewhere.bin"), QStringLiteral("app.exe"));
    ExeFiles set(nullptr);
    fill(set, dir, {QStringLiteral("app-1.exe"), QStringLiteral("app.exe")});
    set.findLink(QStringLiteral("app"), QStringLiteral("exe"), QDir(dir.path()));
    // The link row still becomes the target.
    QVERIFY(set.targetIndex >= 0);
    for (ExeFile *row : set.items)
        QVERIFY(!select(row)->isChecked() && !isGreen(row));
    set.clear();
}

void TestExeFiles::findLink_undecodableLinkTarget_marksNothing()
{
    // The link leads to a name that is not UTF-8; a sibling's name holds the
    // replacement character that the undecodable byte turns into.
    VersionDir dir;
    dir.add(QStringLiteral("app-\uFFFD.exe"), "look-alike");
    const QByteArray base = QFile::encodeName(dir.path());
    // The name is made from raw bytes through POSIX calls on the encoded folder path, since 0xFF
    // is not valid UTF-8.
    const int fd = ::open(base + "/app-\xff.exe", O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The link's target is that raw absolute path.
    QCOMPARE(::symlink(base + "/app-\xff.exe", base + "/app.exe"), 0);

    ExeFiles set(nullptr);
    // Rows come from Qt's own listing of app*, so they hold whatever names Qt decodes from the
    // folder.
    fill(set, dir, QDir(dir.path()).entryList(QStringList(QStringLiteral("app*"))));
    set.findLink(QStringLiteral("app"), QStringLiteral("exe"), QDir(dir.path()));
    // The link row is still found, but neither the look-alike nor any other row may be checked.
    QVERIFY(set.targetIndex >= 0);
    for (ExeFile *row : qAsConst(set.items))
        QVERIFY2(!select(row)->isChecked(), qPrintable(row->fileInfo.fileName()));
    set.clear();
    // QTemporaryDir cannot name it to remove it.
    ::unlink(base + "/app-\xff.exe");
}

void TestExeFiles::findLink_missingLink_createdToNewest_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<bool>("dangling");
    QTest::newRow("with suffix") << "app"
                                 << "exe"
                                 << "app.exe" << false;
    // With an empty suffix, the link is named "app", with no dot after it.
    QTest::newRow("no suffix, no trailing dot") << "app"
                                                << ""
                                                << "app" << false;
    // A link to gone.exe, which does not exist, already stands at the name.
    QTest::newRow("dangling link replaced") << "app"
                                            << "exe"
                                            << "app.exe" << true;
}

void TestExeFiles::findLink_missingLink_createdToNewest()
{
    QFETCH(QString, base);
    QFETCH(QString, suffix);
    QFETCH(QString, linkName);
    QFETCH(bool, dangling);
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    dir.add(QStringLiteral("app-2.exe"), "2");
    if (dangling)
        dir.link(QStringLiteral("gone.exe"), linkName);
    ExeFiles set(nullptr);
    fill(set, dir, {QStringLiteral("app-1.exe"), QStringLiteral("app-2.exe")});
    // findLink creates the missing link to the newest version and puts a row for it first.
    set.findLink(base, suffix, QDir(dir.path()));
    QCOMPARE(dir.linkTarget(linkName), QStringLiteral("app-2.exe"));
    QCOMPARE(names(set), (QStringList {linkName, "app-2.exe", "app-1.exe"}));
    QCOMPARE(set.targetIndex, 0);
    QVERIFY(set.items.at(0)->isTarget);
    QVERIFY(select(set.items.at(0))->isHidden());
    // The newest version's row is the one checked and green.
    QVERIFY(select(set.items.at(1))->isChecked() && isGreen(set.items.at(1)));
    QStringList expected {"app-1.exe", "app-2.exe", linkName};
    expected.sort();
    // The folder holds just the two versions and the link; in the dangling row, gone.exe was not
    // created.
    QCOMPARE(dir.entries(), expected);
    // The new row relays its signal like every other.
    QSignalSpy relayed(&set, SIGNAL(newLink()));
    emit set.items.at(0)->newLink();
    QCOMPARE(relayed.count(), 1);
    set.clear();
}

// Whatever stands at the link's name but is not listed (a hidden file, a pipe,
// a directory) is left alone: no link takes its place.
void TestExeFiles::findLink_nothingButALinkIsReplaced_data()
{
    QTest::addColumn<QString>("standing");
    QTest::newRow("hidden file") << "file";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("directory") << "directory";
}

void TestExeFiles::findLink_nothingButALinkIsReplaced()
{
    QFETCH(QString, standing);
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    // The full path of the link's name, where each row puts something other than a link.
    const QString at = dir.path(QStringLiteral("app.exe"));
    if (standing == QLatin1String("file"))
        dir.add(QStringLiteral("app.exe"), "the user's only copy");
    else if (standing == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(at));
    else if (QProcess::execute(QStringLiteral("mkfifo"), {at}) != 0)
        QSKIP("mkfifo is not available");
    ExeFiles set(nullptr);
    fill(set, dir, {QStringLiteral("app-1.exe")}); // as if the listing had not shown it
    set.findLink(QStringLiteral("app"), QStringLiteral("exe"), QDir(dir.path()));
    // Nothing was added or removed, and app.exe is still not a link.
    QCOMPARE(dir.entries(), (QStringList {"app-1.exe", "app.exe"}));
    QVERIFY(dir.linkTarget(QStringLiteral("app.exe")).isEmpty());
    if (standing == QLatin1String("file")) {
        // The file's bytes are untouched.
        QCOMPARE(dir.read(QStringLiteral("app.exe")), QByteArray("the user's only copy"));
        // The file is not a link, so it becomes the target row with "to Link".
        QCOMPARE(set.targetIndex, 0);
    } else {
        // A fifo or a directory at the name gives no target row.
        QCOMPARE(set.targetIndex, -1);
    }
    set.clear();
    // Sends the deferred deletes so that the rows are destroyed within this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestExeFiles)
#include "tst_exefiles.moc"
