/*
 * Exercises VersionActions on real files, one fresh VersionDir folder per test row, with the trash
 * redirected into a temporary data directory. Most rows lay out numbered versions of app.exe and
 * make app.exe a link to one of them, a plain file, or nothing, then run one action: prune, trash,
 * add, rename, pick, clean up or toLink. Each row then checks the ActionResult, the folder's
 * entries and contents, and, for trash, the files/ and info/ entries. initTestCase must run before
 * any row: it skips the whole run where birth times are not kept, and it points XDG_DATA_HOME at
 * the temporary directory. Two tests move HOME, XDG_DATA_HOME or a tmpfs mount to reach other
 * trashes, and they skip where trash-list, mount or root is not available.
 */
#include "resulttext.h"
#include "safefs.h"
#include "versionactions.h"
#include "versiondir.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The rules of bringing versions in and clearing them out, on real files,
// with the trash in a temporary XDG_DATA_HOME.
class TestVersionActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pruneCandidates_data();
    void pruneCandidates();
    void moveToTrash_data();
    void moveToTrash();
    void moveToTrash_asTheDesktopReadsIt_data();
    void moveToTrash_asTheDesktopReadsIt();
    void addVersion_data();
    void addVersion();
    void addVersion_carriesNoPrivileges_data();
    void addVersion_carriesNoPrivileges();
    void longNames_data();
    void longNames();
    void moveToTrash_whereTheDesktopLooks_data();
    void moveToTrash_whereTheDesktopLooks();
    void moveToTrash_anotherUsersTrashOnAMount_isRefused();
    void dryRun_plansTheStepsARealRunTakes_data();
    void dryRun_plansTheStepsARealRunTakes();

private:
    // Reads the listing of app.exe in the current row's folder, as the action under test would see
    // it.
    VersionListing listing() const
    {
        return VersionListing::read(QFileInfo(dir->path(QStringLiteral("app.exe"))));
    }
    // A VersionActions on app.exe in the current folder; with dryRun true it plans its steps
    // without changing files.
    VersionActions actions(bool dryRun = false) const
    {
        return VersionActions(QFileInfo(dir->path(QStringLiteral("app.exe"))), dryRun);
    }
    // Every entry of the folder with its content or, for a link, its target.
    QStringList folder() const;
    // Replaced by init() before every row, so rows never see each other's files.
    QScopedPointer<VersionDir> dir;
    // Holds the home trash for the whole run: XDG_DATA_HOME points here, so moved versions land in
    // data/Trash/files and data/Trash/info.
    QTemporaryDir data;
};

void TestVersionActions::initTestCase()
{
    // A throwaway folder used only to ask the file system whether it records birth times.
    VersionDir probe;
    if (!probe.hasBirthTimes())
        QSKIP("this file system keeps no birth times, so no newest-first order can be checked");
    // Set once before any row, so every trash made by the default rows goes under the temporary
    // directory and never into the user's own.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
}

void TestVersionActions::init()
{
    // Resetting the pointer destroys the previous VersionDir, whose QTemporaryDir removes the old
    // folder with it.
    dir.reset(new VersionDir);
}

void TestVersionActions::pruneCandidates_data()
{
    // "link NAME" makes app.exe a relative symlink to NAME; "plain" makes it a regular file;
    // "none" leaves it absent.
    QTest::addColumn<QString>("target"); // "link NAME", "plain" or "none"
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("moved"); // newest first, of app-1.exe (oldest) to app-5.exe
    // Newest first is app-5 … app-1; keep 3 holds app-5, app-4 and app-3, so app-2 and app-1 are
    // moved, newest first.
    QTest::newRow("keep 3 of 5") << "link app-5.exe" << 3 << "app-2.exe app-1.exe";
    // app-1 is in use and is never a candidate; of app-5, app-4, app-3 and app-2 the three newest
    // stay, leaving only app-2.
    QTest::newRow("the old one in use stays") << "link app-1.exe" << 3 << "app-2.exe";
    // With keep 0 every version is a candidate except app-3, which the link leads to.
    QTest::newRow("keep 0, all but the one in use")
        << "link app-3.exe" << 0 << "app-5.exe app-4.exe app-2.exe app-1.exe";
    // Asking to keep 9 of 5 leaves an empty list, which joins to "".
    QTest::newRow("keep more than there are") << "link app-5.exe" << 9 << "";
    // app.exe is then a plain file written after the versions, and it is no version; keep 4 of the
    // five leaves app-1.
    QTest::newRow("a plain target is no version") << "plain" << 4 << "app-1.exe";
    QTest::newRow("no link, nothing in use") << "none" << 3 << "app-2.exe app-1.exe";
    // The link leaves the folder, so no version counts as in use: keep 4 leaves app-1.
    QTest::newRow("a link leading elsewhere") << "link ../elsewhere.exe" << 4 << "app-1.exe";
    // The last word is passed as the previous version's path, so app-1 is spared as the way back;
    // of the rest, keep 3 leaves app-2.
    QTest::newRow("the way back stays") << "link app-5.exe back app-1.exe" << 3 << "app-2.exe";
    // app.exe leads to app-beta.exe, which leads to app-2, so app-2 counts as in use and stays.
    // The link app-beta.exe is never listed as a candidate.
    QTest::newRow("reached through another link stays")
        << "link app-beta.exe" << 0 << "app-5.exe app-4.exe app-3.exe app-1.exe";
}

void TestVersionActions::pruneCandidates()
{
    QFETCH(QString, target);
    QFETCH(int, keep);
    QFETCH(QString, moved);
    // Each add sleeps 15 ms first, so app-5.exe has the newest birth time and app-1.exe the
    // oldest.
    for (int i = 1; i <= 5; ++i)
        dir->add(QStringLiteral("app-%1.exe").arg(i), "v");
    // "link NAME [back PREVIOUS]"; app-beta.exe is another channel's link.
    const QStringList words = target.split(QLatin1Char(' '));
    // Made in every row, so each case also checks that another channel's link is never pruned.
    dir->link(QStringLiteral("app-2.exe"), QStringLiteral("app-beta.exe"));
    // The link target is the word as written (relative), so "../elsewhere.exe" really points out
    // of the folder.
    if (words.first() == QLatin1String("link"))
        QVERIFY(QFile::link(words.at(1), dir->path(QStringLiteral("app.exe"))));
    else if (target == QLatin1String("plain"))
        dir->add(QStringLiteral("app.exe"), "plain");
    // A stranger and a temporary of ours are never among them.
    dir->add(QStringLiteral("other.exe"), "stranger");
    // A hidden name of the temporary pattern, made newest, which must not be taken for a version.
    dir->add(QStringLiteral(".app.exe.quillfen-1f3a9c"), "temporary");
    // Empty unless the row says "back"; an empty string means no previous version is spared.
    const QString previous
        = words.contains(QStringLiteral("back")) ? dir->path(words.last()) : QString();
    // The candidates are compared as one space-joined string, so both order and membership must
    // match.
    QCOMPARE(VersionActions::pruneCandidates(listing(), keep, previous).join(QLatin1Char(' ')),
             moved);
}

void TestVersionActions::moveToTrash_data()
{
    QTest::addColumn<QString>("name");
    // "point", "replace" or "remove" act on app-1.exe after the listing is read but before the
    // move.
    QTest::addColumn<QString>("before"); // what happens between listing and moving
    QTest::addColumn<QString>("refusal"); // empty: moved
    // An old version not in use is moved, and later checks confirm where it went.
    QTest::newRow("an old version") << "app-1.exe"
                                    << ""
                                    << "";
    QTest::newRow("the target") << "app.exe"
                                << ""
                                << "is not a version";
    QTest::newRow("the version in use") << "app-2.exe"
                                        << ""
                                        << "is the version in use";
    // The listing saw app.exe leading to app-2, but app.exe is repointed to app-1 before the move;
    // the move must notice the current link and refuse.
    QTest::newRow("in use since the listing") << "app-1.exe"
                                              << "point"
                                              << "is the version in use";
    // app-1.exe is removed and written again with other content, so the entry no longer matches
    // what was listed.
    QTest::newRow("replaced since the listing") << "app-1.exe"
                                                << "replace"
                                                << "changed since";
    QTest::newRow("a stranger") << "other.exe"
                                << ""
                                << "is not a version";
    QTest::newRow("our temporary") << ".app.exe.quillfen-1f3a9c"
                                   << ""
                                   << "is not a version";
    // The listed file no longer exists at move time; this is refused the same way as a replaced
    // file.
    QTest::newRow("gone") << "app-1.exe"
                          << "remove"
                          << "changed since";
}

void TestVersionActions::moveToTrash()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, refusal);
    dir->add(QStringLiteral("app-1.exe"), "1");
    dir->add(QStringLiteral("app-2.exe"), "2");
    dir->link(QStringLiteral("app-2.exe"), QStringLiteral("app.exe"));
    dir->add(QStringLiteral("other.exe"), "stranger");
    dir->add(QStringLiteral(".app.exe.quillfen-1f3a9c"), "temporary");
    // Read before the changes below and passed to moveToTrash, so the action checks the folder
    // against this snapshot.
    const VersionListing listed = listing();
    const QString path = dir->path(QStringLiteral("app-1.exe"));
    if (before == QLatin1String("point")) {
        FsError error;
        QVERIFY(SafeFs::pointLinkTo(path, dir->path(QStringLiteral("app.exe")), error));
    } else if (before == QLatin1String("replace")) {
        QVERIFY(QFile::remove(path));
        dir->add(QStringLiteral("app-1.exe"), "someone else's");
    } else if (before == QLatin1String("remove")) {
        QVERIFY(QFile::remove(path));
    }
    // Taken after the row's changes, so a refusal can be checked to leave the folder exactly as it
    // stood.
    const QStringList entries = dir->entries();
    const ActionResult result = actions().moveToTrash({name}, &listed);
    QCOMPARE(result.ok, refusal.isEmpty());
    // An empty refusal matches any message, since QString::contains of an empty string is true.
    QVERIFY2(ResultText::message(result).contains(refusal),
             qPrintable(ResultText::message(result)));
    if (!result.ok) {
        QCOMPARE(dir->entries(), entries);
        return;
    }
    QVERIFY(!SafeFs::exists(dir->path(name)));
    // Only app-1.exe is ever moved successfully, so the trashed file must still hold "1".
    QCOMPARE(VersionDir::readFile(result.path), QByteArray("1"));
    QVERIFY(result.path.startsWith(data.path() + QStringLiteral("/Trash/files/")));
    // The info entry is named after the trashed file's name plus .trashinfo, so the two stay
    // paired.
    QVERIFY(QFileInfo::exists(data.path() + QStringLiteral("/Trash/info/")
                              + QFileInfo(result.path).fileName() + QStringLiteral(".trashinfo")));
}

// A file manager restores a version by decoding Path; a name the trash holds
// already, in files/ or in info/, gets the next free one in both.
void TestVersionActions::moveToTrash_asTheDesktopReadsIt_data()
{
    QTest::addColumn<QString>("name");
    // Empty: the trash is fresh; otherwise an empty file is made there under that relative path.
    QTest::addColumn<QString>("taken"); // where the trash holds the name already
    QTest::newRow("percent and blanks") << "app-1 %41 x.exe" << QString();
    QTest::newRow("not ASCII") << "app-ü #1?.exe" << QString();
    // app-1.exe is already in files/, so both the moved file and its info take "app-1 (2).exe".
    QTest::newRow("taken in files") << "app-1.exe" << QStringLiteral("files/app-1.exe");
    QTest::newRow("taken in info") << "app-1.exe" << QStringLiteral("info/app-1.exe.trashinfo");
}

void TestVersionActions::moveToTrash_asTheDesktopReadsIt()
{
    QFETCH(QString, name);
    QFETCH(QString, taken);
    const QString trash = data.path() + QStringLiteral("/Trash/");
    // Removes everything earlier rows put in the trash, so only this row's taken name can collide.
    QDir(data.path()).removeRecursively();
    QVERIFY(QDir().mkpath(trash + QStringLiteral("files")) && QDir().mkpath(trash + "info"));
    QFile other(trash + taken);
    // No file is opened when taken is empty, so a fresh row still passes this check.
    QVERIFY(taken.isEmpty() || other.open(QIODevice::WriteOnly));
    dir->add(name, "old");
    dir->add(QStringLiteral("app-2.exe"), "2");
    dir->link(QStringLiteral("app-2.exe"), QStringLiteral("app.exe"));
    // One second back, because DeletionDate is written in whole seconds and would otherwise
    // compare as earlier than now.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const ActionResult result = actions().moveToTrash({name});
    const QString inTrash = taken.isEmpty() ? name : QStringLiteral("app-1 (2).exe");
    QCOMPARE(result.path, trash + QStringLiteral("files/") + inTrash);
    QCOMPARE(VersionDir::readFile(result.path), QByteArray("old"));
    const QList<QByteArray> lines
        = VersionDir::readFile(trash + QStringLiteral("info/") + inTrash + ".trashinfo")
              .split('\n');
    QCOMPARE(lines.value(0), QByteArray("[Trash Info]"));
    // Five bytes skip "Path="; the rest is the encoded original path.
    const QByteArray path = lines.value(1).mid(5); // after "Path="
    // Only unreserved characters, "/" and "%" may appear, so blanks, "%", "#", "?" and every
    // non-ASCII byte must be percent-encoded.
    QVERIFY2(lines.value(1).startsWith("Path=")
                 && QRegularExpression(QStringLiteral("^[A-Za-z0-9/%._~-]+$"))
                        .match(QString::fromLatin1(path))
                        .hasMatch(),
             path.constData());
    // Decoding Path must give back the absolute original path, so a restore puts the version where
    // it was.
    QCOMPARE(QFile::decodeName(QByteArray::fromPercentEncoding(path)), dir->path(name));
    // The whole third line is parsed, with the key as a quoted literal; a missing or malformed
    // line gives an invalid time and fails the range check.
    const QDateTime deleted = QDateTime::fromString(
        QString::fromLatin1(lines.value(2)), QStringLiteral("'DeletionDate='yyyy-MM-ddThh:mm:ss"));
    QVERIFY2(deleted >= before && deleted <= QDateTime::currentDateTime(),
             lines.value(2).constData());
}

// A build keeps the name it is known by where that is a free name of the
// target's versions; any other gets a dated one. Content, mode and a copy of
// a version already there, whatever its name.
void TestVersionActions::addVersion_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    // For example "DATED" becomes app-<today as yyyyMMdd>-1.exe; "=app-1.exe" means no file is
    // added because app-1.exe already has that content.
    QTest::addColumn<QString>("added"); // DATED: today's first dated name; "=NAME": there as NAME
    QTest::newRow("a version's own name") << "app-2.1.exe" << QByteArray("2.1") << "app-2.1.exe";
    // The suffix differs from the target's .exe, so the build cannot keep its own name.
    QTest::newRow("another suffix") << "app-2.1.zip" << QByteArray("zip") << "DATED";
    QTest::newRow("another base name") << "nightly.exe" << QByteArray("n") << "DATED";
    // A build named like the link itself would replace app.exe, so it gets a dated name.
    QTest::newRow("the link's own name") << "app.exe" << QByteArray("a") << "DATED";
    // app-1.exe exists with other content, so the build must not overwrite it and gets a dated
    // name.
    QTest::newRow("its name taken") << "app-1.exe" << QByteArray("other") << "DATED";
    // Same bytes as app-1.exe under another name: recognised as already there.
    QTest::newRow("a copy of a version") << "copy.bin" << QByteArray("1") << "=app-1.exe";
}

void TestVersionActions::addVersion()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    QFETCH(QString, added);
    dir->add(QStringLiteral("app-1.exe"), "1");
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    QTemporaryDir downloads;
    QFile build(downloads.filePath(source));
    QVERIFY(build.open(QIODevice::WriteOnly) && build.write(content) == content.size());
    build.close();
    // Owner rwx and group r-x with nothing for others, so a mismatch in any of the three classes
    // shows.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadGroup | QFile::ExeGroup;
    QVERIFY(build.setPermissions(mode));
    const QStringList before = dir->entries();
    const ActionResult result = actions().add(build.fileName());
    // For an already-present copy the result names the existing version and the folder gains no
    // entry.
    if (added.startsWith(QLatin1Char('='))) {
        QVERIFY(result.isAlreadyDone());
        QCOMPARE(result.existing, added.mid(1));
        QCOMPARE(dir->entries(), before);
        return;
    }
    QVERIFY2(result.ok, qPrintable(ResultText::message(result)));
    // Only the first dated name of the day is expected, since the folder holds no dated version
    // yet.
    added.replace(QLatin1String("DATED"),
                  QStringLiteral("app-%1-1.exe")
                      .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    QCOMPARE(result.added, added);
    QCOMPARE(dir->read(added), content);
    // The mask keeps Qt's owner, group and other bits and drops the ReadUser/WriteUser/ExeUser
    // bits, which report the running user's access rather than the file's mode.
    QCOMPARE(QFile::permissions(result.path) & 0x7077, mode & 0x7077); // owner, group, others
    // Adding never alters the version already in use.
    QCOMPARE(dir->read(QStringLiteral("app-1.exe")), QByteArray("1"));
}

// As cp without -p gives them, whoever owns the source and whoever adds it:
// the umask applies, and no set-user-ID, set-group-ID or sticky bit comes.
void TestVersionActions::addVersion_carriesNoPrivileges_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("added");
    // 0777 under umask 022 gives 0755, and the set-user-ID bit is dropped.
    QTest::newRow("set-user-ID, open to all") << 04777 << 022 << 0755;
    QTest::newRow("set-group-ID") << 02755 << 022 << 0755;
    // 0777 under umask 077 gives 0700, and the sticky bit is dropped.
    QTest::newRow("sticky, strict umask") << 01777 << 077 << 0700;
    QTest::newRow("private stays private") << 0700 << 0 << 0700;
    // The umask only removes bits, so a read-only source stays 0444.
    QTest::newRow("read-only") << 0444 << 022 << 0444;
}

void TestVersionActions::addVersion_carriesNoPrivileges()
{
    QFETCH(int, mode);
    QFETCH(int, umask);
    QFETCH(int, added);
    QTemporaryDir downloads;
    const QString build = VersionDir::write(downloads.filePath(QStringLiteral("build.bin")), "b");
    // Another user's file, as a deployment run by root brings in.
    QVERIFY(::chown(QFile::encodeName(build), 65534, 65534) == 0 || ::geteuid() != 0);
    QVERIFY(::chmod(QFile::encodeName(build), mode_t(mode)) == 0);
    // The umask is changed only around add and restored right after, so the rest of the run keeps
    // the process's own.
    const mode_t old = ::umask(mode_t(umask));
    const ActionResult result = actions().add(build);
    ::umask(old);
    struct stat st;
    QVERIFY(result.ok && ::stat(QFile::encodeName(result.path), &st) == 0);
    // All twelve mode bits are compared, so a set-ID or sticky bit that came along would show.
    QCOMPARE(int(st.st_mode & 07777), added);
    QCOMPARE(dir->read(result.added), QByteArray("b"));
}

// Names up to the longest a folder entry may have: their temporaries, dated
// names and trash entries are cut to fit, and a restored version has its name.
void TestVersionActions::longNames_data()
{
    // add copies a build with the long name in; rename gives app-1.exe the long name; trash moves
    // the long-named version out; toLink makes the long-named file the target and sets it aside.
    QTest::addColumn<QString>("action"); // add, rename, trash or toLink
    QTest::addColumn<int>("bytes"); // of the name acted on
    QTest::addColumn<bool>("done");
    QTest::newRow("add 255") << "add" << 255 << true;
    QTest::newRow("rename to 255") << "rename" << 255 << true;
    QTest::newRow("trash 255, restored") << "trash" << 255 << true;
    // 246 bytes leaves no room for the usual suffix a taken trash name might need, so cutting is
    // exercised below the limit too.
    QTest::newRow("trash 246, restored") << "trash" << 246 << true;
    QTest::newRow("set aside a link name of 244") << "toLink" << 244 << true;
    // A set-aside file needs a dated name, and none fits when the link's own name is already 250
    // bytes, so the action is refused.
    QTest::newRow("no dated name fits a link name of 250") << "toLink" << 250 << false;
}

void TestVersionActions::longNames()
{
    QFETCH(QString, action);
    QFETCH(int, bytes);
    QFETCH(bool, done);
    // app-xxx…x.exe, or for toLink the link's own name tool-xxx…x.exe
    const QString stem
        = action == QLatin1String("toLink") ? QStringLiteral("t") : QStringLiteral("app-");
    // All characters are ASCII, so length equals bytes: for 255 and "app-", 4 + 247 x's + ".exe" =
    // 255.
    const QString name = stem + QString(bytes - stem.size() - 4, QLatin1Char('x')) + ".exe";
    dir->add(QStringLiteral("app-1.exe"), "1");
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    // For trash and toLink the long-named file must already be in the folder.
    if (action != QLatin1String("add") && action != QLatin1String("rename"))
        dir->add(name, "long");
    QTemporaryDir downloads;
    // The build for add has the long name itself, so it is kept as a version's own name.
    const QString build = VersionDir::write(downloads.filePath(name), "long");
    const QStringList before = dir->entries();
    ActionResult result;
    if (action == QLatin1String("add"))
        result = actions().add(build);
    else if (action == QLatin1String("rename"))
        result = actions().rename(QStringLiteral("app-1.exe"), name);
    else if (action == QLatin1String("trash"))
        result = actions().moveToTrash({name});
    else
        result = VersionActions(QFileInfo(dir->path(name))).toLink();
    QVERIFY2(result.ok == done, qPrintable(ResultText::message(result)));
    // A refused action must leave no entry behind, not even a temporary.
    if (!done) {
        QCOMPARE(dir->entries(), before);
        return;
    }
    // app-1.exe was in use, so renaming it must move the link to the new name.
    if (action == QLatin1String("rename"))
        QCOMPARE(dir->linkTarget(QStringLiteral("app.exe")), name);
    else if (action != QLatin1String("trash"))
        QCOMPARE(dir->read(name), QByteArray("long"));
    if (action == QLatin1String("toLink"))
        QCOMPARE(QFile::encodeName(dir->linkTarget(name)).size(), 255);
    if (action == QLatin1String("trash")) {
        // Restored as a file manager does: to the Path the .trashinfo holds.
        const QString info = data.path() + QStringLiteral("/Trash/info/")
            + QFileInfo(result.path).fileName() + QStringLiteral(".trashinfo");
        // The second line of the .trashinfo, after "Path=".
        const QByteArray path = VersionDir::readFile(info).split('\n').value(1).mid(5);
        QCOMPARE(QFile::decodeName(QByteArray::fromPercentEncoding(path)), dir->path(name));
        // Renaming the trashed file back to the decoded Path must restore it under its full long
        // name.
        QVERIFY(QFile::rename(result.path, dir->path(name)));
        QCOMPARE(dir->read(name), QByteArray("long"));
    }
    // No temporary of ours is left, whatever its name's length.
    for (const QString &entry : dir->entries())
        QVERIFY2(!SafeFs::isTemporaryName(entry), qPrintable(entry));
}

// The trash of the file system the folder really is on, as trash-list (the
// desktop's own reader) finds it: the home's, or the top directory's of
// another mount, with Path relative to it; never one inside the folder that
// a link leads to. An orphan .trashinfo of ours is cleared on the way.
void TestVersionActions::moveToTrash_whereTheDesktopLooks_data()
{
    // "home" keeps the folder on the home's file system; the other two put it on a tmpfs mounted
    // at mnt, the last one reached through a symlink from the home.
    QTest::addColumn<QString>("place"); // "home", "mount" or "mount by link"
    QTest::newRow("the home's file system") << "home";
    QTest::newRow("another file system") << "mount";
    QTest::newRow("another file system through a link") << "mount by link";
}

void TestVersionActions::moveToTrash_whereTheDesktopLooks()
{
    QFETCH(QString, place);
    if (QStandardPaths::findExecutable(QStringLiteral("trash-list")).isEmpty())
        QSKIP("trash-list (trash-cli) is not installed");
    QTemporaryDir home;
    const QString mount = home.filePath(QStringLiteral("mnt"));
    QVERIFY(QDir().mkpath(mount));
    // trash-list and the action both use this home, and the home trash lands under data/Trash.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    // Runs on every exit, including a skip or failed check; on the home row the umount simply
    // fails.
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {mount});
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    });
    QString folder = home.filePath(QStringLiteral("v"));
    if (place != QLatin1String("home")) {
        // Mounting needs privileges; where it fails the row is skipped rather than failed.
        if (QProcess::execute(QStringLiteral("mount"),
                              {"-t", "tmpfs", "-o", "size=4m", "tmpfs", mount})
            != 0)
            QSKIP("cannot mount a tmpfs here");
        folder = mount + QStringLiteral("/apps/v");
    }
    QVERIFY(QDir().mkpath(folder));
    // The action is given this path; for "mount by link" it differs from the folder where the
    // files really are.
    QString reached = folder;
    if (place == QLatin1String("mount by link")) {
        reached = home.filePath(QStringLiteral("v-link"));
        QVERIFY(QFile::link(folder, reached));
    }
    for (const char *version : {"1", "2"})
        VersionDir::write(folder + QStringLiteral("/app-%1.exe").arg(QLatin1String(version)),
                          version);
    QVERIFY(QFile::link(QStringLiteral("app-2.exe"), folder + QStringLiteral("/app.exe")));
    // What a move killed between its two steps left in that trash.
    const QString trash = place == QLatin1String("home")
        ? home.filePath(QStringLiteral("data/Trash"))
        : mount + QStringLiteral("/.Trash-") + QString::number(::getuid());
    QVERIFY(QDir().mkpath(trash + QStringLiteral("/info")) && QDir().mkpath(trash + "/files"));
    // An info file with the mark line but no matching file in files/.
    const QString orphan = VersionDir::write(trash + QStringLiteral("/info/app-0.exe.trashinfo"),
                                             QByteArray("[Trash Info]\nPath=app-0.exe\n")
                                                 + SafeFs::TrashInfoMark + "\n");
    // Aged two minutes before the move, which must then remove it.
    QCOMPARE(QProcess::execute(QStringLiteral("touch"), {"-d", "2 minutes ago", orphan}), 0);

    const ActionResult result = VersionActions(QFileInfo(reached + QStringLiteral("/app.exe")))
                                    .moveToTrash({"app-1.exe"});
    QVERIFY2(result.ok, qPrintable(ResultText::message(result)));
    // Even through the link the file must land in the mount's trash, not in the home's.
    QCOMPARE(QFileInfo(result.path).absolutePath(), trash + QStringLiteral("/files"));
    QVERIFY(!QFileInfo::exists(orphan));
    // Only the moved version leaves the folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList {"app-2.exe", "app.exe"}));
    QProcess list;
    list.start(QStringLiteral("trash-list"), QStringList());
    QVERIFY(list.waitForFinished(30000));
    const QString listed = QString::fromLocal8Bit(list.readAllStandardOutput());
    // trash-list prints each entry with its original path last; the folder's real path must appear
    // at a line's end, so a Path relative to the mount's top is resolved correctly.
    QVERIFY2(listed.contains(QRegularExpression(
                 QStringLiteral(" ") + QRegularExpression::escape(folder + "/app-1.exe") + "$",
                 QRegularExpression::MultilineOption)),
             qPrintable(listed));
}

// A .Trash-UID another user made on a shared mount would let them remove
// what is trashed, or forge where Restore puts it back.
void TestVersionActions::moveToTrash_anotherUsersTrashOnAMount_isRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to mount a tmpfs and act as another user");
    QTemporaryDir mount;
    // Mode 1777 lets any user make entries at the top of the mount.
    if (QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=4m,mode=1777", "tmpfs", mount.path()})
        != 0)
        QSKIP("cannot mount a tmpfs here");
    const auto unmount
        = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mount.path()}); });
    // The runner is root here, so this is the name the action would look for.
    const QString trash = mount.filePath(QStringLiteral(".Trash-0"));
    // setpriv makes the trash directories as uid and gid 65534, so the trash exists but belongs to
    // another user.
    QCOMPARE(QProcess::execute(QStringLiteral("setpriv"),
                               {"--reuid=65534", "--regid=65534", "--clear-groups", "mkdir", "-p",
                                trash + "/files", trash + "/info"}),
             0);
    const QString folder = mount.filePath(QStringLiteral("v"));
    QVERIFY(QDir().mkpath(folder));
    VersionDir::write(folder + QStringLiteral("/app-1.exe"), "1");
    VersionDir::write(folder + QStringLiteral("/app-2.exe"), "2");
    QVERIFY(QFile::link(QStringLiteral("app-2.exe"), folder + QStringLiteral("/app.exe")));
    const ActionResult result
        = VersionActions(QFileInfo(folder + QStringLiteral("/app.exe"))).moveToTrash({"app-1.exe"});
    // The trash is refused: the version stays in the folder and nothing enters the foreign files/
    // directory.
    QVERIFY(!result.ok);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/app-1.exe")));
    QVERIFY(QDir(trash + QStringLiteral("/files")).isEmpty());
}

// Gives each entry as "name content", or "name target" for a symlink, so a change to content or to
// a link target shows in a compare.
QStringList TestVersionActions::folder() const
{
    QStringList seen;
    for (const QString &name : dir->entries()) {
        const QFileInfo entry(dir->path(name));
        // symLinkTarget gives the absolute target path, so repointing a link alters the line.
        seen << name + QLatin1Char(' ')
                + (entry.isSymLink() ? entry.symLinkTarget() : QString::fromUtf8(dir->read(name)));
    }
    return seen;
}

void TestVersionActions::dryRun_plansTheStepsARealRunTakes_data()
{
    QTest::addColumn<QString>("action");
    // "plain" makes app.exe a regular file; any other value is the version the link is made to
    // lead to.
    QTest::addColumn<QString>("target"); // "plain", or the version the link leads to
    QTest::addColumn<int>("steps");
    // The plain app.exe must be set aside before the pick, so two steps are planned.
    QTest::newRow("pick, a plain file set aside") << "pick app-2.exe"
                                                  << "plain" << 2;
    QTest::newRow("rename of the version in use") << "rename app-1.exe app-1b.exe"
                                                  << "app-1.exe" << 3;
    // Keep 0 with app-3 in use leaves app-2 and app-1 to clean up.
    QTest::newRow("clean up") << "cleanUp 0"
                              << "app-3.exe" << 2;
}

void TestVersionActions::dryRun_plansTheStepsARealRunTakes()
{
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(int, steps);
    // Contents 1, 2 and 3 differ, so each version stays a distinct file.
    for (int i = 1; i <= 3; ++i)
        dir->add(QStringLiteral("app-%1.exe").arg(i), QByteArray::number(i));
    if (target == QLatin1String("plain"))
        dir->add(QStringLiteral("app.exe"), "in use");
    else
        dir->link(target, QStringLiteral("app.exe"));
    const QStringList words = action.split(QLatin1Char(' '));
    // Builds a new VersionActions per call and dispatches on the first word; for cleanUp the
    // second word is the keep count.
    const auto run = [&](bool dryRun) {
        VersionActions actions = this->actions(dryRun);
        return words.first() == QLatin1String("pick")  ? actions.pick(words.at(1))
            : words.first() == QLatin1String("rename") ? actions.rename(words.at(1), words.at(2))
                                                       : actions.cleanUp(words.at(1).toInt());
    };
    const QStringList before = folder();
    const ActionResult planned = run(true);
    QVERIFY2(planned.ok, qPrintable(ResultText::message(planned)));
    // A dry run must leave every name, content and link target as it was.
    QCOMPARE(folder(), before);
    QCOMPARE(planned.plan.size(), steps);
    const ActionResult done = run(false);
    QVERIFY2(done.ok, qPrintable(ResultText::message(done)));
    // Steps are reduced to their kind number and joined names, so the two plans compare as string
    // lists.
    const auto shown = [](const QVector<ActionResult::Step> &plan) {
        QStringList steps;
        for (const ActionResult::Step &step : plan)
            steps << QString::number(step.kind) + QLatin1Char(' ')
                    + step.names.join(QLatin1Char(','));
        return steps;
    };
    // The real run must take exactly the steps the dry run planned, in the same order.
    QCOMPARE(shown(done.plan), shown(planned.plan));
    // The real run, unlike the dry one, changed the folder.
    QVERIFY(folder() != before);
}

// QTEST_MAIN gives the test its main; the moc include is needed because Q_OBJECT is declared in
// this .cpp.
QTEST_MAIN(TestVersionActions)
#include "tst_versionactions.moc"
