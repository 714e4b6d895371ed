#include "folderstate.h"
#include "versiondir.h"

#include <QtTest>

#include <sys/stat.h>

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
};

void TestFolderState::read_data()
{
    QTest::addColumn<QByteArray>("content"); // "<none>": no file at all
    QTest::addColumn<QString>("problem"); // a part of it, or empty
    QTest::addColumn<bool>("follows");
    QTest::newRow("none") << QByteArray("<none>") << "" << false;
    QTest::newRow("ours") << QByteArray(
        R"({"quillfen-state": 1, "targets": {"app.exe": {"follows": true}}})")
                          << "" << true;
    QTest::newRow("empty") << QByteArray() << "is damaged" << false;
    QTest::newRow("not JSON") << QByteArray("garbage") << "is damaged" << false;
    QTest::newRow("cut short") << QByteArray(R"({"quillfen-state": 1, "targ)")
                               << "is damaged: " << false;
    QTest::newRow("an array") << QByteArray("[1]") << "is not Quillfen's" << false;
    QTest::newRow("another program's") << QByteArray(R"({"a": 1})") << "is not Quillfen's" << false;
    QTest::newRow("a newer format")
        << QByteArray(R"({"quillfen-state": 2})") << "has the format 2" << false;
    QTest::newRow("a folder") << QByteArray("<folder>") << "is not a regular file" << false;
}

void TestFolderState::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QFETCH(bool, follows);
    VersionDir dir;
    const QString path = dir.path(QLatin1String(FolderState::FileName));
    if (content == "<folder>")
        QVERIFY(QDir().mkdir(path));
    else if (content != "<none>")
        VersionDir::write(path, content);
    FolderState state = FolderState::read(dir.path());
    QVERIFY2(problem.isEmpty() ? state.problem().isEmpty() : state.problem().contains(problem),
             qPrintable(state.problem()));
    QCOMPARE(state.follows(QStringLiteral("app.exe")), follows);
    // What cannot be read is never replaced: nothing it held is lost.
    state.setKept(QStringLiteral("app.exe"), QStringLiteral("app-1.exe"), true);
    QString error;
    QCOMPARE(state.write(&error), problem.isEmpty());
    if (!problem.isEmpty() && content != "<folder>")
        QCOMPARE(dir.read(QLatin1String(FolderState::FileName)), content);
}

void TestFolderState::write_keepsWhatItDoesNotKnow()
{
    VersionDir dir;
    const QString path = dir.path(QLatin1String(FolderState::FileName));
    // A newer Quillfen's key, another channel, and a write cut short.
    VersionDir::write(path,
                      R"({"quillfen-state": 1, "later": [1, 2],)"
                      R"( "targets": {"beta.exe": {"kept": ["beta-1.exe"]}}})");
    VersionDir::write(path + QStringLiteral(".Ab12Cd"), "half");
    FolderState state = FolderState::read(dir.path());
    state.setFollows(QStringLiteral("app.exe"), true);
    state.setRecord(QStringLiteral("app.exe"), QStringLiteral("app-1.exe"),
                    {QByteArray(32, 'h'), QByteArray("stamp")});
    const mode_t umask = ::umask(077);
    QString error;
    const bool written = state.write(&error);
    ::umask(umask);
    QVERIFY2(written, qPrintable(error));
    const FolderState again = FolderState::read(dir.path());
    QVERIFY(again.follows(QStringLiteral("app.exe")));
    QCOMPARE(again.kept(QStringLiteral("beta.exe")), QStringList {"beta-1.exe"});
    QCOMPARE(again.record(QStringLiteral("app.exe"), QStringLiteral("app-1.exe")).sha256,
             QByteArray(32, 'h'));
    QVERIFY(dir.read(QLatin1String(FolderState::FileName)).contains("\"later\""));
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOther);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".Ab12Cd")));
}

// A full disk shows only when the write's buffer is flushed: the old state
// must stay whole.
void TestFolderState::write_onAFullDisk_leavesTheOldState()
{
    QTemporaryDir mountPoint;
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=256k"), QStringLiteral("tmpfs"), mountPoint.path()})
        != 0)
        QSKIP("cannot mount a small tmpfs here (needs root)");
    const auto unmount
        = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint.path()}); });
    FolderState state = FolderState::read(mountPoint.path());
    state.setKept(QStringLiteral("app.exe"), QStringLiteral("app-1.exe"), true);
    QString error;
    QVERIFY2(state.write(&error), qPrintable(error));
    const QByteArray before
        = VersionDir::readFile(mountPoint.filePath(QLatin1String(FolderState::FileName)));
    QFile fill(mountPoint.filePath(QStringLiteral("fill")));
    QVERIFY(fill.open(QIODevice::WriteOnly));
    while (fill.write(QByteArray(4096, 'f')) == 4096 && fill.flush()) { }
    fill.close();
    state = FolderState::read(mountPoint.path());
    state.setKept(QStringLiteral("app.exe"), QStringLiteral("app-2.exe"), true);
    QVERIFY(!state.write(&error));
    QVERIFY2(error.contains(QStringLiteral("No space left")), qPrintable(error));
    QCOMPARE(VersionDir::readFile(mountPoint.filePath(QLatin1String(FolderState::FileName))),
             before);
}

QTEST_MAIN(TestFolderState)
#include "tst_folderstate.moc"
