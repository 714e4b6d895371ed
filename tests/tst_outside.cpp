/*
 * Tests that the window stays correct when another program changes the version folder between a
 * listing and a click. Each test starts from the folder made by init, with three versions and
 * app.exe linked to app-2.exe, and the matching Target entry in config. The test then builds the
 * window with makeBody and changes the files directly. Next it clicks through RowDriver, and
 * finally it checks the folder's entries, the link's target, the checked row and the status text.
 * cleanup removes the immutable flag before the folder is deleted, and drops the window before the
 * folder.
 */
#include "body.h"
#include "configstore.h"
#include "rowdriver.h"
#include "safefs.h"
#include "versiondir.h"

#include <QtTest>

// Another program changes the directory between a listing and a click: the
// window must not crash, lose or overwrite a file, and its next listing must
// show the directory as it is.
class TestOutside : public QObject
{
    Q_OBJECT

private slots:
    // Skips the whole class when the file system records no birth times, because the expected row
    // orders depend on them.
    void initTestCase();
    void init();
    void cleanup();
    void versionDeletedBeforePick_linkStays();
    void linkReplacedByFileBeforePick_fileKept();
    void versionRenamedAwayBeforeRename_nothingMoves();
    void toLinkAfterAnotherWindowMadeTheLink_onlyLists();
    void readOnlyDirectory_actionsChangeNothing();
    void directoryRemoved_listingEmpties();
    void longListing_leavesNoWaitCursor();

private:
    void makeBody();
    // QVERIFY fails here if Body has no invokable member named changedTargets.
    void relist() { QVERIFY(QMetaObject::invokeMethod(body.data(), "changedTargets")); }
    QStringList rowNames() const { return RowDriver::rowNames(body.data()); }
    QString status() const { return RowDriver::status(body.data()); }
    ExeFile *rowNamed(const QString &name) const { return RowDriver::rowNamed(body.data(), name); }
    static QLineEdit *nameEdit(ExeFile *row) { return RowDriver::edit(row, "Name"); }
    // Returns false when chattr exits non-zero or cannot be started; in that case immutableDir
    // stays empty.
    bool makeImmutable();

    QScopedPointer<VersionDir> dir;
    QScopedPointer<Body> body;
    // Set only after chattr +i succeeds, so cleanup clears the flag only on a folder this test
    // actually locked.
    QString immutableDir;
};

void TestOutside::initTestCase()
{
    VersionDir probe;
    if (!probe.hasBirthTimes())
        QSKIP("this file system keeps no birth times, so no newest-first order can be checked");
}

void TestOutside::init()
{
    config = ConfigStore();
    dir.reset(new VersionDir);
    dir->add(QStringLiteral("app-1.exe"), "1");
    dir->add(QStringLiteral("app-2.exe"), "2");
    dir->add(QStringLiteral("app-3.exe"), "3");
    dir->link(QStringLiteral("app-2.exe"), QStringLiteral("app.exe"));
    config.add(QStringLiteral("Target"), QString(),
               QStringLiteral(" app.exe \"%1\"").arg(dir->path()));
}

void TestOutside::cleanup()
{
    // The flag must come off first, or dir.reset could not delete the files inside the folder.
    if (!immutableDir.isEmpty())
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), immutableDir});
    immutableDir.clear();
    // The window goes first and its deferred deletes are flushed, so none of its objects remain
    // when the folder is removed.
    body.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dir.reset();
    config = ConfigStore();
}

void TestOutside::makeBody()
{
    body.reset(new Body);
    body->show();
    QVERIFY(QTest::qWaitForWindowExposed(body.data()));
}

bool TestOutside::makeImmutable()
{
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir->path()}) != 0)
        return false;
    immutableDir = dir->path();
    return true;
}

void TestOutside::versionDeletedBeforePick_linkStays()
{
    makeBody();
    ExeFile *row = rowNamed(QStringLiteral("app-1.exe"));
    // The row was built while the file still existed, so it now names a missing version.
    QVERIFY(QFile::remove(dir->path(QStringLiteral("app-1.exe"))));
    RowDriver::clickSelect(row);
    RowDriver::settle();
    QCOMPARE(dir->linkTarget(QStringLiteral("app.exe")), QStringLiteral("app-2.exe"));
    // The link is listed first, then the versions by birth time: app-3 was added after app-2, so
    // it comes before app-2, and app-1 is gone.
    QCOMPARE(rowNames(), (QStringList {"app.exe", "app-3.exe", "app-2.exe"}));
    QVERIFY(RowDriver::select(rowNamed(QStringLiteral("app-2.exe")))->isChecked());
    QCOMPARE(dir->entries(), (QStringList {"app-2.exe", "app-3.exe", "app.exe"}));
    QCOMPARE(status(),
             QStringLiteral("app-1.exe is not a version of app.exe: there is no such file now "
                            "(another program may have removed or renamed it)"));
}

// The pick looks at the folder as it is when it runs: the file another
// program put at the link's name is kept as a version, and the link made.
void TestOutside::linkReplacedByFileBeforePick_fileKept()
{
    makeBody();
    ExeFile *row = rowNamed(QStringLiteral("app-1.exe"));
    // A plain file now takes the link's name, as if another program had replaced the link.
    QVERIFY(QFile::remove(dir->path(QStringLiteral("app.exe"))));
    dir->add(QStringLiteral("app.exe"), "put here by another program");
    RowDriver::clickSelect(row);
    RowDriver::settle();
    // The set-aside file is expected as app-, today's date in yyyyMMdd form, then -1.exe.
    const QString dated = QStringLiteral("app-%1-1.exe")
                              .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(dir->read(dated), QByteArray("put here by another program"));
    QCOMPARE(dir->linkTarget(QStringLiteral("app.exe")), QStringLiteral("app-1.exe"));
    QVERIFY(RowDriver::select(rowNamed(QStringLiteral("app-1.exe")))->isChecked());
    QCOMPARE(dir->entries(),
             (QStringList {"app-1.exe", "app-2.exe", dated, "app-3.exe", "app.exe"}));
}

void TestOutside::versionRenamedAwayBeforeRename_nothingMoves()
{
    makeBody();
    ExeFile *row = rowNamed(QStringLiteral("app-2.exe")); // the current version
    // The rename happens after the listing, so the row still holds the old name when Rename is
    // clicked.
    QVERIFY(QFile::rename(dir->path(QStringLiteral("app-2.exe")),
                          dir->path(QStringLiteral("app-2-moved.exe"))));
    nameEdit(row)->selectAll();
    QTest::keyClicks(nameEdit(row), QStringLiteral("app-2-mine.exe"));
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("RenameB")), Qt::LeftButton);
    // The edit falls back to the old name, and no file is created under the typed name.
    QCOMPARE(nameEdit(row)->text(), QStringLiteral("app-2.exe"));
    QVERIFY(!SafeFs::exists(dir->path(QStringLiteral("app-2-mine.exe"))));
    QCOMPARE(dir->read(QStringLiteral("app-2-moved.exe")), QByteArray("2"));
    relist();
    // The link now leads nowhere: it is not listed, and a new one is made to
    // the newest version; the moved file is listed under its new name.
    QVERIFY(rowNames().contains(QStringLiteral("app-2-moved.exe")));
    QCOMPARE(dir->read(QStringLiteral("app-3.exe")), QByteArray("3"));
    QCOMPARE(dir->entries(),
             (QStringList {"app-1.exe", "app-2-moved.exe", "app-3.exe", "app.exe"}));
}

void TestOutside::toLinkAfterAnotherWindowMadeTheLink_onlyLists()
{
    // app.exe starts as a plain file, so its row offers ChangeLinkB, which turns it into a link.
    QVERIFY(QFile::remove(dir->path(QStringLiteral("app.exe"))));
    dir->add(QStringLiteral("app.exe"), "plain");
    makeBody();
    ExeFile *target = rowNamed(QStringLiteral("app.exe"));
    // Another window sets the file aside and links the name meanwhile.
    QVERIFY(QFile::rename(dir->path(QStringLiteral("app.exe")),
                          dir->path(QStringLiteral("app-0.exe"))));
    dir->link(QStringLiteral("app-0.exe"), QStringLiteral("app.exe"));
    // This snapshot is taken after the other window's change; the click must leave it exactly as
    // it is.
    const QStringList before = dir->entries();
    QTest::mouseClick(target->findChild<QPushButton *>(QStringLiteral("ChangeLinkB")),
                      Qt::LeftButton);
    RowDriver::settle();
    QCOMPARE(dir->entries(), before);
    QCOMPARE(dir->linkTarget(QStringLiteral("app.exe")), QStringLiteral("app-0.exe"));
    QVERIFY(RowDriver::select(rowNamed(QStringLiteral("app-0.exe")))->isChecked());
}

void TestOutside::readOnlyDirectory_actionsChangeNothing()
{
    dir->add(QStringLiteral("tool"), "plain tool");
    dir->add(QStringLiteral("tool-1"), "tool 1");
    config.add(QStringLiteral("Target"), QString(),
               QStringLiteral(" tool \"%1\"").arg(dir->path()));
    makeBody();
    // Locking happens after makeBody, so the first listing reads an unlocked folder; the test
    // skips where chattr is missing or refused.
    if (!makeImmutable())
        QSKIP("chattr +i is not supported here");
    const QStringList before = dir->entries();

    RowDriver::clickSelect(rowNamed(QStringLiteral("app-1.exe")));
    RowDriver::settle();
    // The pick fails on the locked folder, so the link keeps its old target and the status reports
    // the failure.
    QCOMPARE(dir->linkTarget(QStringLiteral("app.exe")), QStringLiteral("app-2.exe"));
    QVERIFY2(status().startsWith(QStringLiteral("Could not point app.exe to app-1.exe: ")),
             qPrintable(status()));
    ExeFile *row = rowNamed(QStringLiteral("app-3.exe"));
    nameEdit(row)->selectAll();
    QTest::keyClicks(nameEdit(row), QStringLiteral("app-3b.exe"));
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("RenameB")), Qt::LeftButton);
    QCOMPARE(nameEdit(row)->text(), QStringLiteral("app-3.exe"));

    auto *targets = body->findChild<QComboBox *>(QStringLiteral("Targets"));
    // Index 1 selects the tool target; its rows are plain files, so no link row heads the list.
    targets->setCurrentIndex(1);
    QCOMPARE(rowNames(), (QStringList {"tool", "tool-1"}));
    QTest::mouseClick(
        rowNamed(QStringLiteral("tool"))->findChild<QPushButton *>(QStringLiteral("ChangeLinkB")),
        Qt::LeftButton);
    RowDriver::clickSelect(rowNamed(QStringLiteral("tool-1")));
    QCOMPARE(dir->read(QStringLiteral("tool")), QByteArray("plain tool"));
    // Even after ChangeLinkB was clicked, tool must still be the same plain file.
    QVERIFY(!SafeFs::isSymLink(dir->path(QStringLiteral("tool"))));
    QCOMPARE(dir->entries(), before);
}

void TestOutside::directoryRemoved_listingEmpties()
{
    makeBody();
    ExeFile *row = rowNamed(QStringLiteral("app-1.exe"));
    // The whole folder disappears while the window still shows its rows.
    QVERIFY(QDir(dir->path()).removeRecursively());
    RowDriver::clickSelect(row);
    RowDriver::settle();
    // After the failed pick, the next listing shows the folder as empty instead of keeping stale
    // rows.
    QVERIFY(rowNames().isEmpty());
    QVERIFY(!QFileInfo::exists(dir->path()));
    relist();
    QVERIFY(rowNames().isEmpty());
}

void TestOutside::longListing_leavesNoWaitCursor()
{
    // The 400 empty files, the three versions and the link make the 404 listed entries checked
    // below.
    for (int i = 0; i < 400; ++i) {
        QFile file(dir->path(QStringLiteral("app-x%1.exe").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    makeBody();
    QCOMPARE(body->listedCount(), 404);
    // A null override cursor means the listing left no wait cursor behind, both after the first
    // listing and after the relist.
    QVERIFY(!QApplication::overrideCursor());
    relist();
    QCOMPARE(body->listedCount(), 404);
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestOutside)
#include "tst_outside.moc"
