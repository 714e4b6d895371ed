/*
 * Tests FolderState, which reads and writes the state file a folder keeps. A data table of file
 * contents and kinds of entry is checked against the problem text ErrorText gives, the follows
 * answer, and whether a later write is refused. Round trips must keep keys and files that
 * FolderState does not know and the file's owner and mode. On a full disk the old state must stay
 * whole. A large state must be read within a time bound, and a BuildWatch must report a damaged
 * state. Each test builds its folder with VersionDir.
 */
#include "buildwatch.h"
#include "errortext.h"
#include "folderstate.h"
#include "resulttext.h"
#include "safefs.h"
#include "versiondir.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The folder's state file as another Quillfen, another program or a cut
// write may leave it: one case per input.
class TestFolderState : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_keepsWhatItDoesNotKnow();
    void write_onAFullDisk_leavesTheOldState();
    void manyMarks_readInLinearTime();
    void write_keepsOwnerAndMode();
    void watch_damagedState_isTold();
};

// Rows whose content is one of the angle-bracket words get a filesystem entry from read() in place
// of file content. The problem text is matched as a substring, so a row may give only the start of
// a message.
void TestFolderState::read_data()
{
    QTest::addColumn<QByteArray>("content"); // "<none>": no file at all
    QTest::addColumn<QString>("problem"); // a part of it, or empty
    // Whether app.exe reads as followed; only the one well-formed row with a target says true.
    QTest::addColumn<bool>("follows");
    // A missing file is no problem: the folder reads as holding no state, and write may create it.
    QTest::newRow("none") << QByteArray("<none>") << "" << false;
    QTest::newRow("ours") << QByteArray(
        R"({"quillfen-state": 1, "targets": {"app.exe": {"follows": true}}})")
                          << "" << true;
    // An existing but empty file counts as damaged, unlike a missing one.
    QTest::newRow("empty") << QByteArray() << "is damaged" << false;
    QTest::newRow("not JSON") << QByteArray("garbage") << "is damaged" << false;
    // The colon after "is damaged" makes the message carry a detail of where parsing stopped.
    QTest::newRow("cut short") << QByteArray(R"({"quillfen-state": 1, "targ)")
                               << "is damaged: " << false;
    // Valid JSON that is not an object, or lacks the marker key, is refused as foreign rather than
    // damaged.
    QTest::newRow("an array") << QByteArray("[1]") << "is not Quillfen's" << false;
    QTest::newRow("another program's") << QByteArray(R"({"a": 1})") << "is not Quillfen's" << false;
    // A format number other than 1 is refused whole, not read in part.
    QTest::newRow("a newer format")
        << QByteArray(R"({"quillfen-state": 2})") << "has the format 2" << false;
    // The two entries for app.exe differ, so keeping either one would lose the other; the
    // duplicate is named instead.
    QTest::newRow("a key given twice")
        << QByteArray(R"({"quillfen-state": 1, "targets": {"app.exe": {"kept": ["app-1.exe"]},)"
                      R"( "app.exe": {"follows": true}}})")
        << "the key \"app.exe\" is given twice" << false;
    // A wrong type inside a target names that target in the message.
    QTest::newRow("marks as a string")
        << QByteArray(R"({"quillfen-state": 1, "targets": {"app.exe": {"kept": "app-1.exe"}}})")
        << "app.exe is not what Quillfen writes there" << false;
    QTest::newRow("a mark that is no name")
        << QByteArray(R"({"quillfen-state": 1, "targets": {"app.exe": {"kept": [3]}}})")
        << "app.exe is not what" << false;
    QTest::newRow("following as a string")
        << QByteArray(R"({"quillfen-state": 1, "targets": {"app.exe": {"follows": "yes"}}})")
        << "app.exe is not what" << false;
    QTest::newRow("a record without its hash")
        << QByteArray(R"({"quillfen-state": 1, "targets": {"app.exe": {"records": {"a": {}}}}})")
        << "app.exe is not what" << false;
    // A wrong type at the top level names the key, here targets.
    QTest::newRow("targets as a list")
        << QByteArray(R"({"quillfen-state": 1, "targets": []})") << "targets is not what" << false;
    QTest::newRow("a folder") << QByteArray("<folder>") << "is not a regular file" << false;
    // Never followed, never waited on, never replaced.
    QTest::newRow("a link to a file elsewhere")
        << QByteArray("<link>") << "is not a regular file" << false;
    QTest::newRow("a pipe") << QByteArray("<fifo>") << "is not a regular file" << false;
    // One byte past 16 MiB; the limit is named in the message.
    QTest::newRow("larger than a state may be")
        << QByteArray("<large>") << "is larger than 16 MiB" << false;
}

// Builds the row's entry, reads it, and then tries a write that must succeed exactly when the read
// found no problem.
void TestFolderState::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QFETCH(bool, follows);
    VersionDir dir;
    const QString path = dir.path(QLatin1String(FolderState::FileName));
    QTemporaryDir elsewhere;
    // The outside file lets a link row show that neither read nor write reaches through the link.
    const QString outside = elsewhere.filePath(QStringLiteral("root-only"));
    VersionDir::write(outside, "not the state's");
    if (content == "<folder>")
        QVERIFY(QDir().mkdir(path));
    else if (content == "<link>")
        QVERIFY(QFile::link(outside, path));
    else if (content == "<fifo>")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (content == "<large>")
        VersionDir::write(path, QByteArray(16 * 1024 * 1024 + 1, ' '));
    else if (content != "<none>")
        VersionDir::write(path, content);
    FolderState state = FolderState::read(dir.path());
    const QString told = ErrorText::of(state.problem());
    // With no problem expected, the error must not be failed. Otherwise the told text must contain
    // the row's part, and it is printed if it does not.
    QVERIFY2(problem.isEmpty() ? !state.problem().failed() : told.contains(problem),
             qPrintable(told));
    QCOMPARE(state.follows(QStringLiteral("app.exe")), follows);
    // What cannot be read is never replaced: nothing it held is lost.
    state.setKept(QStringLiteral("app.exe"), QStringLiteral("app-1.exe"), true);
    QCOMPARE(!state.write().failed(), problem.isEmpty());
    // Angle-bracket rows have no bytes to compare; every other failing row must leave its exact
    // content on disk.
    if (!problem.isEmpty() && !content.startsWith('<'))
        QCOMPARE(dir.read(QLatin1String(FolderState::FileName)), content);
    QCOMPARE(VersionDir::readFile(outside), QByteArray("not the state's"));
    // The link stays a link, and no other row leaves one at the path.
    QCOMPARE(QFileInfo(path).isSymLink(), content == "<link>");
}

void TestFolderState::write_keepsWhatItDoesNotKnow()
{
    VersionDir dir;
    const QString path = dir.path(QLatin1String(FolderState::FileName));
    // A newer Quillfen's key, another channel, and a write cut short.
    VersionDir::write(path,
                      R"({"quillfen-state": 1, "later": [1, 2],)"
                      R"( "targets": {"beta.exe": {"kept": ["beta-1.exe"]}}})");
    // A user's file of a name like the state's stays.
    VersionDir::write(path + QStringLiteral(".Ab12Cd"), "the user's");
    // Only app-1.exe exists on disk, so its record is kept while that of app-0.exe is dropped when
    // written.
    dir.add(QStringLiteral("app-1.exe"), "1");
    FolderState state = FolderState::read(dir.path());
    state.setFollows(QStringLiteral("app.exe"), true);
    state.setRecord(QStringLiteral("app.exe"), QStringLiteral("app-1.exe"),
                    {QByteArray(32, 'h'), SafeFs::statEntry(dir.path("app-1.exe")).stamp});
    // The record of a version gone is dropped.
    state.setRecord(QStringLiteral("app.exe"), QStringLiteral("app-0.exe"),
                    {QByteArray(32, 'g'), SafeFs::statEntry(dir.path("app-1.exe")).stamp});
    const mode_t umask = ::umask(077);
    const Error error = state.write();
    ::umask(umask);
    QVERIFY2(!error.failed(), qPrintable(ErrorText::of(error)));
    const FolderState again = FolderState::read(dir.path());
    QVERIFY(again.follows(QStringLiteral("app.exe")));
    // beta.exe was never touched in this run; its marks survive the rewrite.
    QCOMPARE(again.kept(QStringLiteral("beta.exe")), QStringList {"beta-1.exe"});
    QCOMPARE(again.record(QStringLiteral("app.exe"), QStringLiteral("app-1.exe")).sha256,
             QByteArray(32, 'h'));
    // FolderState offers no reader for the unknown key, so the raw bytes are searched for it.
    QVERIFY(dir.read(QLatin1String(FolderState::FileName)).contains("\"later\""));
    // An empty hash means no record is held for that name.
    QVERIFY(again.record(QStringLiteral("app.exe"), QStringLiteral("app-0.exe")).sha256.isEmpty());
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOther);
    QCOMPARE(dir.read(QLatin1String(FolderState::FileName) + QStringLiteral(".Ab12Cd")),
             QByteArray("the user's"));
}

// A full disk shows only when the write's buffer is flushed: the old state
// must stay whole.
void TestFolderState::write_onAFullDisk_leavesTheOldState()
{
    QTemporaryDir mountPoint;
    // A 256k tmpfs can be filled quickly; without root the mount fails and the test is skipped.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=256k"), QStringLiteral("tmpfs"), mountPoint.path()})
        != 0)
        QSKIP("cannot mount a small tmpfs here (needs root)");
    // The guard unmounts on every way out, including a failed check that returns early.
    const auto unmount
        = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint.path()}); });
    // The first write, on an empty disk, must succeed; its bytes are what must survive.
    FolderState state = FolderState::read(mountPoint.path());
    state.setKept(QStringLiteral("app.exe"), QStringLiteral("app-1.exe"), true);
    Error error = state.write();
    QVERIFY2(!error.failed(), qPrintable(ErrorText::of(error)));
    const QByteArray before
        = VersionDir::readFile(mountPoint.filePath(QLatin1String(FolderState::FileName)));
    QFile fill(mountPoint.filePath(QStringLiteral("fill")));
    QVERIFY(fill.open(QIODevice::WriteOnly));
    // Each 4096-byte block is flushed, so the loop ends at the first write or flush that comes up
    // short.
    while (fill.write(QByteArray(4096, 'f')) == 4096 && fill.flush()) { }
    fill.close();
    state = FolderState::read(mountPoint.path());
    state.setKept(QStringLiteral("app.exe"), QStringLiteral("app-2.exe"), true);
    error = state.write();
    QVERIFY(error.failed());
    // The system's own text for the refused write must reach the message.
    QVERIFY2(ErrorText::of(error).contains(QStringLiteral("No space left")),
             qPrintable(ErrorText::of(error)));
    QCOMPARE(VersionDir::readFile(mountPoint.filePath(QLatin1String(FolderState::FileName))),
             before);
}

// Every version listed asks whether it is kept: a state of many marks is
// read once, not once a question.
void TestFolderState::manyMarks_readInLinearTime()
{
    VersionDir dir;
    QStringList names;
    for (int i = 0; i < 80000; ++i)
        names << QStringLiteral("app-%1.exe").arg(i);
    VersionDir::write(dir.path(QLatin1String(FolderState::FileName)),
                      R"({"quillfen-state": 1, "targets": {"app.exe": {"kept": [")"
                          + names.join(QStringLiteral("\", \"")).toUtf8() + R"("]}}})");
    // The timer covers the read and every question, so a state parsed once per question would
    // exceed the bound.
    QElapsedTimer timer;
    timer.start();
    const FolderState state = FolderState::read(dir.path());
    int kept = 0;
    for (const QString &name : qAsConst(names))
        kept += state.isKept(QStringLiteral("app.exe"), name) ? 1 : 0;
    QCOMPARE(kept, names.size());
    // Far more than it takes (about 0.1 s), far less than once a question.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

// The state is replaced, and keeps the owner and mode it had.
void TestFolderState::write_keepsOwnerAndMode()
{
    VersionDir dir;
    const QString path = dir.path(QLatin1String(FolderState::FileName));
    VersionDir::write(path, R"({"quillfen-state": 1})");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Only root can give the file another owner; other users check the mode alone.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    FolderState state = FolderState::read(dir.path());
    state.setFollows(QStringLiteral("app.exe"), true);
    const Error error = state.write();
    QVERIFY2(!error.failed(), qPrintable(ErrorText::of(error)));
    struct stat written;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &written), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so any extra bit
    // set on the replaced file fails the check.
    QCOMPARE(written.st_mode & 07777, mode_t(0600));
    if (root)
        QCOMPARE(written.st_uid, uid_t(65534));
    // The replaced file still reads back with the new follows value.
    QVERIFY(FolderState::read(dir.path()).follows(QStringLiteral("app.exe")));
}

// Where the state is damaged a watcher cannot tell whether a link follows:
// it says so, rather than holding the link unheard.
void TestFolderState::watch_damagedState_isTold()
{
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    dir.link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    // The state is cut short after its first key, so reading it fails.
    VersionDir::write(dir.path(QLatin1String(FolderState::FileName)), "{\"quillfen-state\": 1,");
    BuildWatch watch;
    QVector<ActionResult> told;
    connect(&watch, &BuildWatch::followed, this,
            [&](const QString &, const ActionResult &result) { told << result; });
    // Setting targets starts the watch; QTRY_COMPARE processes events until exactly one result
    // arrives or its timeout passes.
    watch.setTargets({QFileInfo(dir.path(QStringLiteral("app.exe")))});
    QTRY_COMPARE(told.size(), 1);
    // The watcher reports the unreadable state rather than a guess about whether the link follows.
    QCOMPARE(told.first().error.kind, Error::StateUnreadable);
    QVERIFY2(ResultText::message(told.first()).contains(QStringLiteral("is damaged")),
             qPrintable(ResultText::message(told.first())));
}

// Generates a main that runs every private slot in order.
QTEST_MAIN(TestFolderState)
#include "tst_folderstate.moc"
