/*
 * Exercises SafeFs on real temporary directories built with VersionDir, checking each answer
 * against what the disk, or another process, shows afterwards. Two tests keep the directory
 * changing under the call. In one, a separate writer program named by QUILLFEN_MAPWRITER maps a
 * file and pauses after each step until told to go on. In the other, a thread exchanges another
 * file with the link's name through renameat2. The trash tests point XDG_DATA_HOME at a temporary
 * folder and read the trashed files back from its Trash/files, and each _data function supplies
 * the rows its test reads through QFETCH.
 */
#include "safefs.h"
#include "versiondir.h"

#include <QProcess>
#include <QtTest>

#include <atomic>
#include <thread>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// The file system helper against another program working in the same
// directory, and the temporary links a killed process leaves behind.
class TestSafeFs : public QObject
{
    Q_OBJECT

private slots:
    void pointLinkTo_fileSwappedInMeanwhile_isNeverLost();
    void removeStaleTemporaries_onlyOldLinksOfOurs_data();
    void removeStaleTemporaries_onlyOldLinksOfOurs();
    void links_besideByBareName_survivesAMove_data();
    void links_besideByBareName_survivesAMove();
    void statEntries_tellWhatStatEntryTells();
    void moveToTrash_aNameTakenGetsACounter_data();
    void moveToTrash_aNameTakenGetsACounter();
    void isOpenForWriting_aSharedMappingWrites_data();
    void isOpenForWriting_aSharedMappingWrites();
};

// A file written through a mapping whose descriptor was closed at once is
// still being written while a writable shared mapping of it stands, and only
// then; a mapping of another file, or one that cannot reach the file, tells
// nothing.
void TestSafeFs::isOpenForWriting_aSharedMappingWrites_data()
{
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<QString>("asked"); // the file mapped is app-1.exe
    QTest::addColumn<QString>("writing"); // after the first half, the whole, the unmapping
    // Each letter of writing is isOpenForWriting's answer at one of the writer's three reports, so
    // "yyn" reads as written while mapped and no longer once unmapped.
    QTest::newRow("shared and writable") << "shared"
                                         << "app-1.exe"
                                         << "yyn";
    // app-2.exe is never mapped, so only the mapping's own file may count as being written.
    QTest::newRow("another file's, on the same disk") << "shared"
                                                      << "app-2.exe"
                                                      << "nnn";
    QTest::newRow("private, a copy of its own") << "private"
                                                << "app-1.exe"
                                                << "nnn";
    QTest::newRow("shared, read only") << "readonly"
                                       << "app-1.exe"
                                       << "nnn";
}

void TestSafeFs::isOpenForWriting_aSharedMappingWrites()
{
    QFETCH(QString, mapping);
    QFETCH(QString, asked);
    QFETCH(QString, writing);
    VersionDir dir;
    // The 65536 bytes of app-1.exe match the length handed to the writer below; app-2.exe only
    // needs to exist beside it.
    VersionDir::write(dir.path(QStringLiteral("app-1.exe")), QByteArray(65536, '\0'));
    VersionDir::write(dir.path(QStringLiteral("app-2.exe")), "2");
    // The writer gets the mapping kind, the file and the length as its three arguments.
    QProcess writer;
    writer.start(qEnvironmentVariable("QUILLFEN_MAPWRITER"),
                 {mapping, dir.path(QStringLiteral("app-1.exe")), QStringLiteral("65536")});
    QString told;
    // Lockstep with the writer: wait for its line naming the step, ask about the file while it
    // waits there, then send a newline so it moves on; asking before its line arrives could catch
    // the previous step.
    for (const char *step : {"part", "whole", "unmapped"}) {
        QTRY_VERIFY(writer.canReadLine());
        QCOMPARE(writer.readLine().trimmed(), QByteArray(step));
        told += SafeFs::isOpenForWriting(dir.path(asked)) ? 'y' : 'n';
        writer.write("\n");
    }
    // With all three steps answered, the write channel is closed before waiting for the writer to
    // exit.
    writer.closeWriteChannel();
    QVERIFY(writer.waitForFinished());
    // For the shared row the answers after part, whole and unmapped give "yyn"; every other row
    // must give "nnn".
    QCOMPARE(told, writing);
}

// Read in one pass in the open folder, each entry is what a look at its
// whole path tells: a file, links written relatively, absolutely and
// through another spelling of the folder, one to nothing, a folder, and a
// name that is not there.
void TestSafeFs::statEntries_tellWhatStatEntryTells()
{
    VersionDir dir;
    QTemporaryDir other;
    dir.add(QStringLiteral("app-1.exe"), "1");
    // alias, in a second temporary directory, is a link to the versions directory itself, so
    // alias/app-1.exe names the same file by another path.
    QVERIFY(QFile::link(dir.path(), other.filePath(QStringLiteral("alias"))));
    QVERIFY(QDir().mkdir(dir.path(QStringLiteral("sub"))));
    // Four links in the directory: app.exe by a relative name, abs by the full path, spelled
    // through alias, and dangling pointing at gone.exe, which is never made.
    for (const auto &link :
         QVector<QPair<QString, QString>> {{"app-1.exe", "app.exe"},
                                           {dir.path("app-1.exe"), "abs"},
                                           {other.filePath("alias/app-1.exe"), "spelled"},
                                           {"gone.exe", "dangling"}})
        QVERIFY(QFile::link(link.first, dir.path(link.second)));
    // absent is never created; the order matters, since index 3 is spelled and index 0 is
    // app-1.exe in the last check.
    const QStringList names {"app-1.exe", "app.exe", "abs", "spelled", "dangling", "sub", "absent"};
    // All fields joined into one line, so a failing QCOMPARE shows every field of both results
    // side by side.
    const auto told = [](const SafeFs::EntryStat &stat) {
        return QByteArrayList {QByteArray::number(stat.exists),
                               QByteArray::number(stat.isLink),
                               QByteArray::number(stat.isFile),
                               QByteArray::number(stat.links),
                               stat.identity,
                               stat.namedIdentity,
                               stat.reachedIdentity,
                               stat.stamp,
                               QByteArray::number(stat.birthMsecs)}
            .join(' ');
    };
    // One call for all names relative to the directory, each result then compared with a separate
    // statEntry on the full path.
    const QVector<SafeFs::EntryStat> stats = SafeFs::statEntries(dir.path(), names);
    // One result per name, in the order the names were given.
    QCOMPARE(stats.size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(told(stats.at(i)), told(SafeFs::statEntry(dir.path(names.at(i)))));
    // The spelled link reaches app-1.exe through alias, yet its namedIdentity must equal the
    // identity of app-1.exe read directly.
    QCOMPARE(stats.at(3).namedIdentity, stats.at(0).identity); // however spelled
}

// Re-points app.exe again and again while another thread swaps a file of its own into that name,
// then checks that no temporary is left and that file still exists exactly once.
void TestSafeFs::pointLinkTo_fileSwappedInMeanwhile_isNeverLost()
{
#ifndef Q_OS_LINUX
    QSKIP("the other program swaps with renameat2, which is Linux's");
#else
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    dir.add(QStringLiteral("app-2.exe"), "2");
    // .co-user is the other program's file; its content "precious" is what identifies it at the
    // end.
    dir.add(QStringLiteral(".co-user"), "precious");
    dir.link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    // Byte-encoded paths for the raw renameat2 call in the thread.
    const QByteArray link = QFile::encodeName(dir.path(QStringLiteral("app.exe")));
    const QByteArray other = QFile::encodeName(dir.path(QStringLiteral(".co-user")));

    // Another program swaps its own file in and out of the link's name.
    std::atomic<bool> stop(false);
    std::atomic<int> swaps(0);
    // Each successful exchange swaps the two names atomically, so after an odd count app.exe is
    // the precious file and .co-user the link; swaps counts only calls that returned 0.
    std::thread coUser([&] {
        while (!stop) {
            if (::renameat2(AT_FDCWD, other.constData(), AT_FDCWD, link.constData(),
                            RENAME_EXCHANGE)
                == 0)
                ++swaps;
        }
    });
    QElapsedTimer timer;
    timer.start();
    int picks = 0;
    // For 1.5 seconds the link alternates between app-2.exe on even picks and app-1.exe on odd
    // ones; result and error are not checked, since only what stays on disk is judged.
    while (timer.elapsed() < 1500) {
        FsError error;
        SafeFs::pointLinkTo(dir.path(picks % 2 ? "app-1.exe" : "app-2.exe"),
                            dir.path(QStringLiteral("app.exe")), error);
        ++picks;
    }
    // The thread is stopped and joined before the directory is read, so no swap lands during the
    // checks.
    stop = true;
    coUser.join();
    // Fewer than 101 swaps would mean the race hardly ran; the count is printed on failure.
    QVERIFY2(swaps > 100, qPrintable(QString::number(swaps)));

    // Every remaining entry must have a normal name, and exactly one regular entry reads
    // "precious", so the other program's file was neither lost nor copied; app-1.exe and app-2.exe
    // read "1" and "2" and never count.
    int copies = 0;
    for (const QString &name : dir.entries()) {
        QVERIFY2(!SafeFs::isTemporaryName(name), qPrintable(name));
        if (!SafeFs::isSymLink(dir.path(name)) && dir.read(name) == "precious")
            ++copies;
    }
    QCOMPARE(copies, 1);
#endif
}

void TestSafeFs::removeStaleTemporaries_onlyOldLinksOfOurs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "link", "file", or "second name" of app-1.exe
    QTest::addColumn<bool>("old");
    QTest::addColumn<QString>("outcome"); // "removed", "trashed" or "stays"
    // A hidden name made of the link's name, ".quillfen-" and a token is taken as ours once old
    // enough.
    QTest::newRow("old link of ours") << ".app.exe.quillfen-1f3a9c"
                                      << "link" << true << "removed";
    // The second naming form is recognised as well.
    QTest::newRow("old link, earlier naming") << ".app.exe.quillfen-4242-7"
                                              << "link" << true << "removed";
    QTest::newRow("fresh link of ours") << ".app.exe.quillfen-1f3a9c"
                                        << "link" << false << "stays";
    // A copy cut short before it got its name, or a version someone gave
    // such a name: its only name, so never deleted.
    QTest::newRow("old copy of ours, its only name") << ".app-20261209-1.exe.quillfen-1f3a9c"
                                                     << "file" << true << "trashed";
    // A hard link to app-1.exe: removing it loses no data, since app-1.exe keeps it, as the test's
    // last check confirms.
    QTest::newRow("old second name of a version") << ".app-1.exe.quillfen-1f3a9c"
                                                  << "second name" << true << "removed";
    QTest::newRow("copy of ours being written") << ".app-20261209-1.exe.quillfen-1f3a9c"
                                                << "file" << false << "stays";
    // Without the leading dot, neither a file nor a link is touched, however old.
    QTest::newRow("old file, not hidden") << "app.exe.quillfen-1f3a9c"
                                          << "file" << true << "stays";
    QTest::newRow("old link, not hidden") << "app.exe.quillfen-1f3a9c"
                                          << "link" << true << "stays";
    // An extra suffix after the token takes the name out of the pattern.
    QTest::newRow("old link, other suffix") << ".app.exe.quillfen-1f3a9c.bak"
                                            << "link" << true << "stays";
}

void TestSafeFs::removeStaleTemporaries_onlyOldLinksOfOurs()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, old);
    QFETCH(QString, outcome);
    QTemporaryDir data;
    // Sends the trash to a temporary data folder, read back below under Trash/files.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    VersionDir dir;
    dir.add(QStringLiteral("app-1.exe"), "1");
    // kind picks the entry: a symbolic link to app-1.exe, a plain file of someone's data, or a
    // second hard link to app-1.exe made with ::link.
    if (kind == QLatin1String("link"))
        dir.link(QStringLiteral("app-1.exe"), name);
    else if (kind == QLatin1String("file"))
        dir.add(name, "someone's data");
    else
        QVERIFY(::link(QFile::encodeName(dir.path(QStringLiteral("app-1.exe"))).constData(),
                       QFile::encodeName(dir.path(name)).constData())
                == 0);
    // touch -h dates the entry itself rather than what a link points to, two minutes back; rows
    // with old false keep the current time and count as fresh.
    if (old)
        QCOMPARE(QProcess::execute(QStringLiteral("touch"),
                                   {"-h", "-d", "2 minutes ago", dir.path(name)}),
                 0);
    QStringList trashed;
    // The return value counts entries dealt with: 1 for removed or trashed, 0 when the entry
    // stays.
    QCOMPARE(SafeFs::removeStaleTemporaries(dir.path(), &trashed),
             outcome == QLatin1String("stays") ? 0 : 1);
    // The name is gone from the directory in both removed and trashed rows.
    QCOMPARE(SafeFs::exists(dir.path(name)), outcome == QLatin1String("stays"));
    QCOMPARE(trashed, outcome == QLatin1String("trashed") ? QStringList {name} : QStringList());
    // A trashed file keeps its name and its content in Trash/files.
    if (outcome == QLatin1String("trashed"))
        QCOMPARE(VersionDir::readFile(data.filePath(QStringLiteral("Trash/files/")) + name),
                 QByteArray("someone's data"));
    // In every row app-1.exe keeps its content, even when a link to it or a second name of it was
    // removed.
    QCOMPARE(dir.read(QStringLiteral("app-1.exe")), QByteArray("1"));
}

void TestSafeFs::links_besideByBareName_survivesAMove_data()
{
    QTest::addColumn<QString>("target"); // relative to the directory of versions
    QTest::addColumn<bool>("replace"); // an existing link is re-pointed
    QTest::addColumn<QString>("stored"); // "" for the absolute path of the target
    // A target beside the link is stored as its bare name, whether the link is new or re-pointed.
    QTest::newRow("beside, new link") << "app-2.exe" << false << "app-2.exe";
    QTest::newRow("beside, re-pointed") << "app-2.exe" << true << "app-2.exe";
    // A target in a subdirectory is stored as its absolute path instead.
    QTest::newRow("in a subdirectory") << "old/app-2.exe" << true << "";
}

void TestSafeFs::links_besideByBareName_survivesAMove()
{
    QFETCH(QString, target);
    QFETCH(bool, replace);
    QFETCH(QString, stored);
    QTemporaryDir outer;
    const QString versions = outer.filePath(QStringLiteral("versions"));
    // Creates versions and its old subdirectory in one call.
    QVERIFY(QDir().mkpath(versions + QStringLiteral("/old")));
    // Writes app-1.exe and the target, each holding its own name.
    for (const QString &name : {QStringLiteral("app-1.exe"), target}) {
        QFile file(versions + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(name.toUtf8()) > 0);
    }
    const QString link = versions + QStringLiteral("/app.exe");
    // For re-pointed rows, an absolute link to app-1.exe exists first.
    if (replace)
        QVERIFY(QFile::link(versions + QStringLiteral("/app-1.exe"), link));
    FsError error;
    QVERIFY(SafeFs::pointLinkTo(versions + QLatin1Char('/') + target, link, error));
    QFileInfo info(link);
    // However it was stored, the link must resolve to the target's absolute path.
    QCOMPARE(QFile::decodeName(QFile::encodeName(info.symLinkTarget())),
             versions + QLatin1Char('/') + target);
    char written[4096];
    // readlink gives the stored text itself, without a terminator, so its returned length is used;
    // a failure of -1 becomes empty text through qMax.
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), written, sizeof written);
    const QByteArray text(written, int(qMax<ssize_t>(0, length)));
    // Expected: the bare name when stored is given, the full absolute path when stored is empty.
    QCOMPARE(QString::fromUtf8(text),
             stored.isEmpty() ? versions + QLatin1Char('/') + target : stored);
    // Moved elsewhere, a bare name still leads to its version.
    QVERIFY(QDir().rename(versions, outer.filePath(QStringLiteral("moved"))));
    QFile moved(outer.filePath(QStringLiteral("moved/app.exe")));
    // Opening moved/app.exe succeeds only for a link holding a bare name; an absolute one still
    // points into the vanished versions directory.
    QCOMPARE(moved.open(QIODevice::ReadOnly), !stored.isEmpty());
}

void TestSafeFs::moveToTrash_aNameTakenGetsACounter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("second"); // the name the second one gets in the trash
    // The second file of a taken name gets " (2)" before its suffix.
    QTest::newRow("a suffix") << "app.exe"
                              << "app (2).exe";
    // The dot that hides a name begins no suffix.
    QTest::newRow("hidden") << ".app"
                            << ".app (2)";
    QTest::newRow("hidden, a suffix") << ".app.exe"
                                      << ".app (2).exe";
}

void TestSafeFs::moveToTrash_aNameTakenGetsACounter()
{
    QFETCH(QString, name);
    QFETCH(QString, second);
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    VersionDir dir;
    // The first trashing frees the name, so the same name is added again with new content.
    for (const char *content : {"first", "second"}) {
        dir.add(name, content);
        QString where;
        FsError error;
        // error.text is printed when the move fails; where is not checked.
        QVERIFY2(SafeFs::moveToTrash(dir.path(name), &where, error), qPrintable(error.text));
    }
    // The second file trashed, holding "second", must sit under the counted name.
    QCOMPARE(VersionDir::readFile(data.filePath(QStringLiteral("Trash/files/") + second)),
             QByteArray("second"));
}

QTEST_MAIN(TestSafeFs)
#include "tst_safefs.moc"
