/*
 * Runs the built binary, whose path comes from QUILLFEN_BINARY, as child processes against a
 * scratch folder of three versions and a scratch working directory, then checks its exit status,
 * standard output and error, where app.exe leads afterwards, and that nothing was lost or changed
 * where nothing should be. init rebuilds that fixture for every test function and every data row,
 * and cleanup lifts an immutable flag a row may have set. command() drives the rows of
 * CommandTable through setup steps, one run and a fixed set of checks. The other slots cover
 * races, --watch, --run, --check, export and import, and the window sharing one history with the
 * command line. All of them start processes through startQuillfen, usually through quillfen(), and
 * read JSON answers with jsonText.
 */
#include "body.h"
#include "commandrunner.h"
#include "configstore.h"
#include "pathlock.h"
#include "rowdriver.h"
#include "safefs.h"
#include "versiondir.h"

#include <QtTest>

#include <QThread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The real binary as a script runs it: no display, a configuration in the
// working directory, the exit status, what it prints and the disk afterwards.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test function, and skips the whole class where the binary or a
    // birth-time-keeping file system is not available.
    void initTestCase();
    // init and cleanup run around every data row, so each row starts from three fresh versions and
    // leaves no immutable flag behind.
    void init();
    void cleanup();
    void command_data();
    void command();
    // The only test that drives the window in this process; every other test talks to the binary
    // alone.
    void windowAndCommandLine_shareOneHistory();
    void isoTime_asQDateTimeWritesIt_data();
    void isoTime_asQDateTimeWritesIt();
    void pruneAgainstSet_linkNeverDanglesNoVersionLost();
    void setDuringALongAdd_isNotKeptWaiting();
    void swapWhileChecked_neverUsesWhatWasNotChecked_data();
    void swapWhileChecked_neverUsesWhatWasNotChecked();
    void runRacingKeep_losesNoMark();
    void exportImport_roundTrip_data();
    void exportImport_roundTrip();
    void watch_followsOnlyWholeBuilds_data();
    void watch_followsOnlyWholeBuilds();
    void watch_folderMadeAgain_data();
    void watch_folderMadeAgain();
    void run_passesEverythingThrough_data();
    void run_passesEverythingThrough();
    void check_aFailedSwitchGoesBack_data();
    void check_aFailedSwitchGoesBack();

private:
    // What one finished run of the binary gave; a run that timed out or crashed keeps the
    // defaults.
    struct Run
    {
        // Stays -1 unless the process ended normally within the time quillfen() allows, so no
        // expected status, which is always 0 or more, can match a hang or a crash.
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Without a display, with its own configuration, data and trash.
    QProcessEnvironment environment() const;
    // Starts the binary with these arguments through startQuillfen, waits for it and collects its
    // status and both outputs.
    Run quillfen(const QStringList &arguments);
    // Expands the placeholders DATED, WORK and DIR in a table field; with forPattern the paths are
    // regex-escaped so that their dots and other characters match only themselves.
    QString substituted(QString text, bool forPattern) const;
    // The value at a dotted path ("targets.0.name") as text: strings as
    // they are, arrays as "[a,b]", "null" where there is none.
    static QString jsonText(const QJsonDocument &json, const QString &path);
    // app.exe's link target's file name, "<plain>" or "<none>".
    QString linkedTo() const;
    // The name the binary gives a build added or a plain file set aside today: "app-", the local
    // date as yyyyMMdd, then "-1.exe".
    QString dated() const;
    // Some process has the file at path open.
    static bool isOpenAnywhere(const QString &path);
    // Builds and starts the process without waiting; the caller owns it, through parent or a
    // scoped pointer.
    QProcess *startQuillfen(const QStringList &arguments, QObject *parent);

    // The folder of versions, new for each row; DIR in the table stands for its path.
    QScopedPointer<VersionDir> dir;
    // The working directory of every run: the configuration, builds to add, the history under
    // state, the trash under data; WORK stands for its path.
    QScopedPointer<QTemporaryDir> work;
    // The path a "chattr" step made immutable, remembered so that cleanup can undo it; empty when
    // no row set one.
    QString immutable;
};

// Skips rather than fails, so a plain run of the test binary outside the build's test runner
// reports why nothing ran.
void TestCommandLine::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("QUILLFEN_BINARY"))
        QSKIP("QUILLFEN_BINARY is not set; run through ctest");
    // A throwaway folder made only to ask whether this file system keeps birth times; newest-first
    // listing in the table depends on them.
    VersionDir probe;
    if (!probe.hasBirthTimes())
        QSKIP("this file system keeps no birth times, so no newest-first order can be checked");
}

// Builds the fixture every row assumes: app-1.exe to app-3.exe holding "1", "2" and "3" (one byte
// each, hence size=1 in the JSON rows), a configuration with four targets and a few files in WORK.
void TestCommandLine::init()
{
    // Resetting the scoped pointers deletes the previous row's folders before new ones are made,
    // so no row sees another's leftovers.
    dir.reset(new VersionDir);
    work.reset(new QTemporaryDir);
    for (const char *version : {"1", "2", "3"})
        dir->add(QStringLiteral("app-%1.exe").arg(QLatin1String(version)), version);
    // The sub folder is both the home of the second dup.exe target and the directory that "add, a
    // directory" tries to bring in.
    QDir(dir->path()).mkdir(QStringLiteral("sub"));
    QFile cfg(work->filePath(QStringLiteral("config.cfg")));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    // Four targets, numbered 1 to 4 in this order: app.exe, other.exe, and dup.exe twice, once in
    // DIR and once in DIR/sub, so that the bare name dup.exe is ambiguous.
    cfg.write(substituted(QStringLiteral("Target app.exe \"DIR\"\nTarget other.exe \"DIR\"\n"
                                         "Target dup.exe \"DIR\"\nTarget dup.exe \"DIR/sub\"\n"),
                          false)
                  .toUtf8());
    // Set in this process, not only in environment(): systemEnvironment() reads it for every
    // child, and historyPath in command() looks for the history under the same WORK/state.
    qputenv("XDG_STATE_HOME", work->filePath(QStringLiteral("state")).toUtf8());
    // A build whose name already fits the versions' pattern, for "add keeps a version's own name";
    // "nine" is four bytes.
    QFile nine(work->filePath(QStringLiteral("app-9.exe")));
    QVERIFY(nine.open(QIODevice::WriteOnly) && nine.write("nine") == 4);
    // An empty configuration, for runs that must name a link by its path with no target
    // configured.
    QFile empty(work->filePath(QStringLiteral("empty.cfg")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    // A copy of a version, under another name.
    QFile same(work->filePath(QStringLiteral("same.bin")));
    // "2" is the content of app-2.exe, so adding same.bin must be found to be a copy of that
    // version.
    QVERIFY(same.open(QIODevice::WriteOnly) && same.write("2") == 1);
    same.close();
    // A build to bring in.
    QFile build(work->filePath(QStringLiteral("new.bin")));
    // Nine bytes, the size the terminal row expects in "Copying new.bin: 9 bytes of 9 bytes".
    QVERIFY(build.open(QIODevice::WriteOnly) && build.write("new build") == 9);
    build.close();
    // Mode 0751: read, write and execute for the owner, read and execute for the group, execute
    // alone for others.
    QVERIFY(build.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                 | QFile::ReadGroup | QFile::ExeGroup | QFile::ExeOther));
}

// Runs after each row, also after a failed one, so a folder made immutable never stays so when the
// temporary directories are removed.
void TestCommandLine::cleanup()
{
    // An immutable folder or file cannot be deleted, so without this the next init's reset would
    // leave the old folder on disk.
    if (!immutable.isEmpty())
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), immutable});
    // Cleared so that a row without a chattr step does not run chattr again on a path already
    // freed.
    immutable.clear();
}

// Plain text replacement in the order DATED, WORK, DIR; any of these words inside a name or a path
// would be replaced too, so the table uses them only as placeholders.
QString TestCommandLine::substituted(QString text, bool forPattern) const
{
    // Not escaped in pattern mode: the dot in ".exe" then matches any character, the dot itself
    // included.
    text.replace(QLatin1String("DATED"), dated());
    text.replace(QLatin1String("WORK"),
                 forPattern ? QRegularExpression::escape(work->path()) : work->path());
    return text.replace(QLatin1String("DIR"),
                        forPattern ? QRegularExpression::escape(dir->path()) : dir->path());
}

// Walks a dotted path one segment at a time: a segment that reads as an integer indexes an array,
// any other looks up an object key. For "targets.0.name" that is key "targets", element 0, key
// "name". A missing key or index leaves an undefined value, which ends as "null", the same as a
// JSON null.
QString TestCommandLine::jsonText(const QJsonDocument &json, const QString &path)
{
    // The document's top level may be an array, as --history --json writes it, so paths like
    // "0.link" start from element 0.
    QJsonValue value = json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object());
    for (const QString &key : path.split(QLatin1Char('.'))) {
        bool isIndex = false;
        const int index = key.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(key);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Numbers go through QString::number, so a size of 1 reads "1" and a whole number prints
    // without a decimal point.
    if (value.isDouble())
        return QString::number(value.toDouble());
    // Array items go through toString, so only arrays of strings read back as written:
    // ["app-3.exe","app-2.exe"] gives "[app-3.exe,app-2.exe]" and an empty array gives "[]".
    if (value.isArray()) {
        QStringList items;
        for (const QJsonValue &item : value.toArray())
            items << item.toString();
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return value.isString() ? value.toString() : QStringLiteral("null");
}

// Uses the local date at the moment of the check, the same day the binary saw when it named the
// file during the row.
QString TestCommandLine::dated() const
{
    return QStringLiteral("app-%1-1.exe")
        .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}

// A symbolic link wins over existence: a link whose target is gone still reports that target's
// name, which is what "doctor, a dangling link" expects.
QString TestCommandLine::linkedTo() const
{
    const QString app = dir->path(QStringLiteral("app.exe"));
    if (QFileInfo(app).isSymLink())
        return dir->linkTarget(QStringLiteral("app.exe"));
    return QFileInfo::exists(app) ? QStringLiteral("<plain>") : QStringLiteral("<none>");
}

// Each child gets the test's environment minus every variable that would let it open a window, so
// a run without a command must answer "needs a display".
QProcessEnvironment TestCommandLine::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // Points configuration and data lookups into WORK; the trash then lives in WORK/data/Trash,
    // the path the trash rows check.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work->filePath(QStringLiteral("xdg")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), work->filePath(QStringLiteral("data")));
    return environment;
}

// Waits up to 30 s; a run that takes longer or dies by a signal comes back with exit code -1 and
// empty outputs, so its row fails on the status check.
TestCommandLine::Run TestCommandLine::quillfen(const QStringList &arguments)
{
    // The scoped pointer deletes the QProcess on every return, and QProcess's destructor ends a
    // child still running, so a hung binary does not outlive the row.
    QScopedPointer<QProcess> process(startQuillfen(arguments, nullptr));
    Run run;
    if (!process->waitForFinished(30000) || process->exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process->exitCode();
    // NUL bytes kept: a QByteArray's own overload would stop at the first.
    const QByteArray out = process->readAllStandardOutput();
    run.out = QString::fromLocal8Bit(out.constData(), out.size());
    // Standard error is matched as text by the rows, so it goes through the shorter overload.
    run.err = QString::fromLocal8Bit(process->readAllStandardError());
    return run;
}

// One case a line, " | " between its fields: the name; the setup of app.exe
// ("link" to app-1.exe, "plain" or "none"); steps run first, each to succeed
// ("; " between them: a command line, "rm NAME", "write NAME" for a file the
// program writes (WORK/NAME: in the working directory), "put NAME TEXT" for one holding TEXT,
// "undecodable" for a version whose name is
// not UTF-8, "fifo history" or "cut history" (a line cut short by a kill), "ln TARGET NAME" for
// another link, "hard TARGET NAME" for a second name of a file, "chattr +i [NAME]", "forge PATH"
// for a history line going back to PATH, "lock" to hold the folder's lock as another Quillfen
// would, or "block history" or "block trash", a file where that folder belongs; "alias" for
// WORK/alias, another path to DIR, with app.exe linked through it; "odd config" for WORK/odd.cfg,
// whose first two targets name no file); the arguments (split at blanks; "strace OPTIONS --" first
// runs the binary under strace, "tty" on a terminal); the exit status; a pattern for all of
// standard output, or "json:" and fields of its JSON; one found in standard error; what app.exe
// leads to afterwards. "\n", "\t" and "\x1f" stand for a line break, a tab and that control
// character, VERSIONS for the listing of the three with app-1.exe current.
static const char CommandTable[] = R"(
follow | link | settled | -e --follow app.exe | 0 | app-3.exe\n |  | app-3.exe
follow, as JSON | link | settled | --json --follow app.exe | 0 | json:follows=true before=app-1.exe after=app-3.exe changed=true |  | app-3.exe
follow, dry run | link | settled | -e --follow app.exe --dry-run | 0 | would make app.exe follow its newest version\nwould point the link to app-3.exe instead of app-1.exe\n |  | app-1.exe
follow, its plan as JSON | link | settled | --json --follow app.exe --dry-run | 0 | json:plan.0.step=follow plan.0.names=[app.exe] plan.1.step=point-link plan.1.names=[app.exe,app-1.exe,app-3.exe] |  | app-1.exe
follow, already | link | settled; -e --follow app.exe | -e --follow app.exe | 0 |  | app.exe follows its newest version already | app-3.exe
follow, the newest still being written | link | settled; writing app-3.exe | --json --follow app.exe | 0 | json:after=app-2.exe unfinished=[app-3.exe] |  | app-2.exe
follow, told in text that the newest is still being written | link | settled; writing app-3.exe | -e --follow app.exe | 0 | app-2.exe\n | app-3.exe is newer, but still being written | app-2.exe
follow, another program's hidden temporary is no version | link | write .app-9.exe; settled | -e --follow app.exe | 0 | app-3.exe\n |  | app-3.exe
follow, a plain target | plain | settled | -e --follow app.exe | 1 |  | app.exe is a plain file: make it a link first | <plain>
follow, the folder cannot be written | link | settled; chattr +i | -e --follow app.exe | 1 |  | Could not write the folder's state DIR/.quillfen-state | app-1.exe
follow, Quillfen's own file as the link | link |  | -e --follow DIR/.quillfen-state | 2 |  | is the name of Quillfen's own file | app-1.exe
set ends following | link | settled; -e --follow app.exe | --json --set app.exe app-2.exe | 0 | json:follows=false after=app-2.exe |  | app-2.exe
previous ends following | link | settled; -e --follow app.exe | --json --previous app.exe | 0 | json:follows=false after=app-1.exe |  | app-1.exe
to-link ends following | link | settled; -e --follow app.exe; rm app.exe; write app.exe | --json --to-link app.exe | 0 | json:follows=false after=DATED |  | DATED
hold | link | settled; -e --follow app.exe | --json --hold app.exe | 0 | json:follows=false changed=true after=app-3.exe |  | app-3.exe
add, the link follows the build added | link | settled; -e --follow app.exe; write WORK/build.exe | --json --add app.exe WORK/build.exe | 0 | json:added=DATED before=app-3.exe after=DATED |  | DATED
add, a held link stays | link | settled; write WORK/build.exe | --json --add app.exe WORK/build.exe | 0 | json:added=DATED after=app-1.exe |  | app-1.exe
add --use holds the link on the build added | link | settled; -e --follow app.exe; write WORK/build.exe | --json --add app.exe WORK/build.exe --use | 0 | json:follows=false after=DATED |  | DATED
list targets, one follows | link | settled; -e --follow app.exe | -e --list | 0 | 1\tDIR:app.exe\tapp-3.exe\tfollows the newest\n.* |  | app-3.exe
list targets as JSON, one follows | link | settled; -e --follow app.exe | --json --list | 0 | json:targets.0.follows=true targets.1.follows=false |  | app-3.exe
list versions as JSON, following and kept | link | settled; -e --follow app.exe; -e --keep app.exe app-2.exe | --json --list app.exe | 0 | json:target.follows=true versions.1.kept=true versions.0.kept=false |  | app-3.exe
keep, shown in the list | link | -e --keep app.exe app-2.exe | -e --list app.exe | 0 |   app-3.exe\n  app-2.exe\tkept\n\* app-1.exe\n |  | app-1.exe
keep, as JSON | link |  | --json --keep app.exe app-2.exe | 0 | json:kept=true version=app-2.exe changed=true |  | app-1.exe
keep, dry run | link |  | -e --keep app.exe app-2.exe --dry-run | 0 | would keep app-2.exe\n |  | app-1.exe
keep, kept already | link | -e --keep app.exe app-2.exe | -e --keep app.exe app-2.exe | 0 |  | app-2.exe is kept already | app-1.exe
keep, not a version | link |  | -e --keep app.exe nope.exe | 2 |  | nope.exe is not a version of app.exe | app-1.exe
keep, the folder cannot be written | link | chattr +i | -e --keep app.exe app-2.exe | 1 |  | Could not write the folder's state | app-1.exe
keep, a damaged state is left as it is | link | write .quillfen-state | -e --keep app.exe app-2.exe | 1 |  | the folder's state DIR/.quillfen-state is damaged: .* at byte .*it is left as it is: mend or remove it | app-1.exe
list, a damaged state read as none | link | write .quillfen-state | -e --list app.exe | 0 | VERSIONS | is damaged | app-1.exe
list after a Qt option written with its value | link |  | -e -platform=offscreen --list app.exe | 0 | VERSIONS |  | app-1.exe
keep, a link as the state is no state | link | ln app-2.exe .quillfen-state | -e --keep app.exe app-2.exe | 1 |  | DIR/.quillfen-state is not a regular file | app-1.exe
unkeep | link | -e --keep app.exe app-2.exe | --json --unkeep app.exe app-2.exe | 0 | json:kept=false changed=true |  | app-1.exe
prune, a damaged state trashes nothing | link | -e --keep app.exe app-2.exe; write .quillfen-state | -e --prune app.exe 0 | 1 |  | DIR/.quillfen-state is damaged: .*nothing that relies on its keep marks and records was done; --force goes ahead all the same | app-1.exe
trash, a damaged state trashes nothing | link | -e --keep app.exe app-2.exe; write .quillfen-state | -e --trash app.exe app-2.exe | 1 |  | is damaged.*was done; --force | app-1.exe
set, a damaged state refused | link | write .quillfen-state | -e --set app.exe app-2.exe | 1 |  | is damaged.*was done; --force goes ahead all the same | app-1.exe
set, a damaged state forced | link | write .quillfen-state | -e --set app.exe app-2.exe --force | 0 |  | is damaged | app-2.exe
run, a damaged state refused | link | write .quillfen-state | -e --run app.exe app-2.exe | 1 |  | is damaged.*was done | app-1.exe
trash, a state whose marks are of another kind trashes nothing | link | put .quillfen-state {"quillfen-state":1,"targets":{"app.exe":{"kept":"app-2.exe"}}} | -e --trash app.exe app-2.exe | 1 |  | is damaged: app.exe is not what Quillfen writes there | app-1.exe
prune, a state that says a key twice trashes nothing | link | put .quillfen-state {"quillfen-state":1,"targets":{"app.exe":{"kept":["app-2.exe"],"kept":[]}}} | -e --prune app.exe 0 | 1 |  | is damaged: the key "kept" is given twice | app-1.exe
verify, a state of a newer format tells no version as unrecorded | link | -e --record app.exe; put .quillfen-state {"quillfen-state":2} | --json -e --verify app.exe | 1 | json:changed=false | has the format 2 | app-1.exe
export, a damaged state is never exported as no marks | link | -e --keep app.exe app-2.exe; write .quillfen-state | -e --export app.exe | 1 |  | is damaged | app-1.exe
import, a value of another kind | link | put WORK/state.json {"quillfen-export":1,"targets":[{"folder":"DIR","link":"app.exe","version":"app-2.exe","follows":"yes","kept":[]}]} | -e --import WORK/state.json | 2 |  | "follows" of app.exe is not of the kind --export writes | app-1.exe
keep, a user's file named like the state's stays | link | write .quillfen-state.README; write .quillfen-state.backup | -e --keep app.exe app-2.exe | 0 |  |  | app-1.exe
record, a new file at a recorded name is unrecorded | link | -e --record app.exe; rm app-2.exe; write app-2.exe | --json --list app.exe | 0 | json:versions.0.name=app-2.exe versions.0.verified=unrecorded |  | app-1.exe
follow, a new file at a recorded name is followed | link | -e --record app.exe; rm app-3.exe; write app-3.exe; settled | --json --follow app.exe | 0 | json:after=app-3.exe |  | app-3.exe
unkeep, not kept | link |  | -e --unkeep app.exe app-2.exe | 0 |  | app-2.exe is not kept | app-1.exe
unkeep, a third argument | link | -e --keep app.exe app-2.exe | -e --unkeep app.exe app-2.exe app-3.exe | 2 |  | --unkeep: too many arguments | app-1.exe
prune leaves a kept version | link | -e --keep app.exe app-2.exe | --json -e --prune app.exe 0 | 0 | json:trashed=[app-3.exe] kept.0.name=app-2.exe kept.0.reason=kept\sby\syou |  | app-1.exe
trash refuses a kept version | link | -e --keep app.exe app-2.exe | -e --trash app.exe app-2.exe | 1 |  | app-2.exe stays: kept by you | app-1.exe
rename carries the mark | link | -e --keep app.exe app-2.exe; -e --rename app.exe app-2.exe app-2b.exe | -e --list app.exe | 0 |   app-3.exe\n  app-2b.exe\tkept\n\* app-1.exe\n |  | app-1.exe
export | link | settled; -e --follow app.exe; -e --keep app.exe app-2.exe | --export app.exe | 0 | json:quillfen-export=1 targets.0.folder=DIR targets.0.link=app.exe targets.0.version=app-3.exe targets.0.follows=true targets.0.kept=[app-2.exe] |  | app-3.exe
import, not an export | link | write WORK/state.json | -e --import WORK/state.json | 2 |  | WORK/state.json is not a state written by --export | app-1.exe
import, no such file | link |  | -e --import WORK/nope.json | 2 |  | is not a state written by --export | app-1.exe
import, a key given twice, once escaped | link | put WORK/state.json {"quillfen-export":1,"targets":[],"t\u0061rgets":[{"folder":"DIR","link":"app.exe","version":"app-2.exe","follows":false,"kept":[]}]} | -e --import WORK/state.json | 2 |  | the key "targets" is given twice in one object | app-1.exe
import, a link name that leaves its folder | link | put WORK/state.json {"quillfen-export":1,"targets":[{"folder":"DIR/sub","link":"../app.exe","version":"app-2.exe","follows":false,"kept":[]}]} | -e --import WORK/state.json | 2 |  | the link name "../app.exe" is no name of a file in its folder | app-1.exe
apply, a link, a keep mark and a clean-up in one call | link | write app-4.exe; put WORK/state.json {"target":"app.exe","version":"app-2.exe","kept":["app-3.exe"],"keep":0} | --json -e --apply WORK/state.json | 0 | json:changed=true dry_run=false before=app-1.exe after=app-2.exe trashed=[app-4.exe] kept_before=[] kept=[app-3.exe] follows=false added=null |  | app-2.exe
apply, one line per change | link | write app-4.exe; put WORK/state.json {"target":"app.exe","version":"app-2.exe","kept":["app-3.exe"],"keep":0} | -e --apply WORK/state.json | 0 | DIR/app.exe: leads to app-2.exe\nDIR/app.exe: keeps app-3.exe\nDIR/app.exe: moves app-4.exe to the trash\n |  | app-2.exe
apply, a dry run says the same changes | link | write app-4.exe; put WORK/state.json {"target":"app.exe","version":"app-2.exe","kept":["app-3.exe"],"keep":0} | -e --apply WORK/state.json --dry-run | 0 | would change DIR/app.exe: leads to app-2.exe\nwould change DIR/app.exe: keeps app-3.exe\nwould change DIR/app.exe: moves app-4.exe to the trash\n |  | app-1.exe
apply, one line of history for the one move of the link | link | write app-4.exe; put WORK/state.json {"target":"app.exe","version":"app-2.exe","kept":["app-3.exe"],"keep":0}; -e --apply WORK/state.json | --history app.exe | 0 | \S+Z\tDIR/app.exe\tDIR/app-1.exe\tDIR/app-2.exe\n |  | app-2.exe
apply again, nothing to change | link | write app-4.exe; put WORK/state.json {"target":"app.exe","version":"app-2.exe","kept":["app-3.exe"],"keep":0}; -e --apply WORK/state.json | --json -e --apply WORK/state.json | 0 | json:changed=false trashed=[] kept_before=[app-3.exe] kept=[app-3.exe] |  | app-2.exe
apply, the folder locked by another Quillfen | link | lock; write app-4.exe; put WORK/state.json {"target":"app.exe","version":"app-2.exe","kept":["app-3.exe"],"keep":0} | --json -e --apply WORK/state.json | 1 | json:changed=false kind=busy | Another Quillfen process is changing DIR | app-1.exe
apply, a build brought in and used, then the rest cleared out | link | write WORK/build.exe; put WORK/state.json {"target":"DIR/app.exe","source":"WORK/build.exe","use":true,"keep":1} | --json -e --apply WORK/state.json | 0 | json:added=DATED after=DATED trashed=[app-3.exe,app-2.exe] |  | DATED
apply, following and holding the marks | link | settled; -e --keep app.exe app-2.exe; put WORK/state.json {"target":"app.exe","follows":true,"kept":[]} | --json -e --apply WORK/state.json | 0 | json:follows_before=false follows=true kept_before=[app-2.exe] kept=[] after=app-3.exe |  | app-3.exe
apply, a refusal after a change is partly done | link | put WORK/state.json {"target":"app.exe","version":"app-2.exe","trash":["app-2.exe"]} | --json -e --apply WORK/state.json | 3 | json:changed=true kind=partial after=app-2.exe | app-2.exe stays: it is the version in use | app-2.exe
apply, a kept name that is no version | link | put WORK/state.json {"target":"app.exe","kept":["nope.exe"]} | --json -e --apply WORK/state.json | 2 | json:kind=not-a-version | nope.exe is not a version of app.exe | app-1.exe
apply, following with a version would move the link on every run | link | put WORK/state.json {"target":"app.exe","version":"app-2.exe","follows":true} | --json -e --apply WORK/state.json | 2 | json:changed=false kind=usage | "follows": true cannot go with "version" | app-1.exe
apply, no JSON | link | write WORK/state.json | --json -e --apply WORK/state.json | 2 | json:kind=usage | WORK/state.json is not a state --apply takes | app-1.exe
apply, no file named | link |  | -e --apply | 2 |  | --apply: an argument is missing | app-1.exe
apply, a key it does not know | link | put WORK/state.json {"target":"app.exe","verison":"app-2.exe"} | -e --apply WORK/state.json | 2 |  | "verison" is no part of a target's state | app-1.exe
apply, a value of another kind | link | put WORK/state.json {"target":"app.exe","keep":"2"} | -e --apply WORK/state.json | 2 |  | "keep" is not a whole number, 0 or more | app-1.exe
apply, two moves of the link | link | put WORK/state.json {"target":"app.exe","version":"app-2.exe","previous":true} | -e --apply WORK/state.json | 2 |  | only one of "version", "previous" and "source" | app-1.exe
apply, no target | link | put WORK/state.json {"keep":2} | -e --apply WORK/state.json | 2 |  | it names no target | app-1.exe
apply, an unknown target | link | put WORK/state.json {"target":"nope.exe","keep":2} | --json -e --apply WORK/state.json | 2 | json:kind=no-such-target | No target nope.exe is configured | app-1.exe
record | link |  | -e --record app.exe | 0 | app-3.exe\napp-2.exe\napp-1.exe\n |  | app-1.exe
record, named versions | link |  | --json --record app.exe app-2.exe | 0 | json:versions.0.name=app-2.exe versions.0.state=recorded changed=true |  | app-1.exe
record, recorded already | link | -e --record app.exe | -e --record app.exe | 0 |  | Every version of app.exe named is recorded already | app-1.exe
record, dry run | link |  | -e --record app.exe app-1.exe --dry-run | 0 | would record app-1.exe\n |  | app-1.exe
record, the folder cannot be written | link | chattr +i | -e --record app.exe | 1 |  | Could not write the folder's state | app-1.exe
record, not a version | link |  | -e --record app.exe nope.exe | 2 |  | nope.exe is not a version of app.exe | app-1.exe
verify, each the same | link | -e --record app.exe | -e --verify app.exe | 0 | DIR/app.exe\tapp-3.exe\tsame\nDIR/app.exe\tapp-2.exe\tsame\nDIR/app.exe\tapp-1.exe\tsame\n |  | app-1.exe
verify, one changed behind Quillfen's back | link | -e --record app.exe; tamper app-2.exe | --json -e --verify app.exe | 1 | json:versions.0.state=same versions.1.state=changed versions.2.state=same changed=false | app-2.exe changed since it was recorded | app-1.exe
verify, not recorded | link |  | -e --verify app.exe app-2.exe | 0 | DIR/app.exe\tapp-2.exe\tunrecorded\n |  | app-1.exe
verify, a new time but the same content | link | -e --record app.exe; touch app-2.exe | -e --verify app.exe app-2.exe | 0 | DIR/app.exe\tapp-2.exe\tsame\n |  | app-1.exe
list versions as JSON, one may have changed | link | -e --record app.exe; tamper app-2.exe | --json --list app.exe | 0 | json:versions.0.verified=same versions.1.verified=changed |  | app-1.exe
set, a changed version refused | link | -e --record app.exe; tamper app-2.exe | -e --set app.exe app-2.exe | 1 |  | app-2.exe changed since it was recorded: its SHA-256 was [0-9a-f]{64} and is [0-9a-f]{64} now; nothing was changed; --force picks it all the same | app-1.exe
set, a changed version forced | link | -e --record app.exe; tamper app-2.exe | -e --set app.exe app-2.exe --force | 0 |  |  | app-2.exe
set, the checked content's stamp renewed | link | -e --record app.exe; touch app-2.exe; -e --set app.exe app-2.exe | --json --list app.exe | 0 | json:versions.1.verified=same |  | app-2.exe
previous, a changed version refused | link | -e --record app.exe; -e --set app.exe app-2.exe; tamper app-1.exe | -e --previous app.exe | 1 |  | app-1.exe changed since it was recorded | app-2.exe
follow, a changed version never followed | link | settled; -e --record app.exe; tamper app-3.exe | -e --json --follow app.exe | 0 | json:after=app-2.exe | app-3.exe changed since it was recorded | app-2.exe
follow, a checked newest renews its stamp and still follows | link | -e --record app.exe; touch app-3.exe; settled; -e --follow app.exe | --json --list app.exe | 0 | json:target.follows=true versions.0.verified=same |  | app-3.exe
add records the version added | link | write WORK/build.exe; -e --add app.exe WORK/build.exe | --json --list app.exe | 0 | json:versions.0.name=DATED versions.0.verified=same |  | app-1.exe
rename carries the record | link | -e --record app.exe; -e --rename app.exe app-2.exe app-2b.exe | --json --list app.exe | 0 | json:versions.1.name=app-2b.exe versions.1.verified=same |  | app-1.exe
rename of the version in use carries the record | link | -e --record app.exe; -e --rename app.exe app-1.exe app-1b.exe | --json --list app.exe | 0 | json:versions.2.name=app-1b.exe versions.2.verified=same |  | app-1b.exe
check, not with another command | link |  | -e --list app.exe --check true | 2 |  | --check goes only with --set | app-1.exe
check, a timeout that is no number | link |  | -e --set app.exe app-2.exe --check true --check-timeout soon | 2 |  | --check-timeout takes a number of seconds from 1 to 86400, not soon | app-1.exe
check, a timeout whose milliseconds overflow an int | link |  | -e --set app.exe app-2.exe --check true --check-timeout 4294968 | 2 |  | --check-timeout takes a number of seconds from 1 to 86400, not 4294968 | app-1.exe
check, a day's timeout | link |  | -e --set app.exe app-2.exe --check true --check-timeout 86400 | 0 |  |  | app-2.exe
check fails where the link led nowhere: made, kept and told | none | settled | --json -e --follow app.exe --check false | 3 | json:changed=true follows=false before=null after=app-3.exe | it led nowhere before | app-3.exe
doctor, all is well | link |  | -e --doctor app.exe | 0 |  | all is well | app-1.exe
doctor, no trash to be had | link | block trash | -e --doctor app.exe | 1 | app.exe\tno version of app.exe can be moved to the trash: the trash WORK/data/Trash cannot be made or written\tmkdir -p 'WORK/data/Trash'\n |  | app-1.exe
doctor, a misspelled key in the configuration | link | put WORK/config.cfg Target app.exe DIR\nTaget other.exe DIR | -e --doctor | 1 | WORK/config.cfg\tline 2: unknown key Taget\tedit line 2 of WORK/config.cfg\n |  | app-1.exe
doctor, a temporary link just made, to an old version, is no leftover | link | settled; ln app-1.exe .app.exe.quillfen-1a2b | -e --doctor app.exe | 0 |  | all is well | app-1.exe
doctor, the link missing | none |  | -e --doctor app.exe | 1 | app.exe\tthe link app.exe is missing\tquillfen --set 'app.exe' 'app-3.exe'\n |  | <none>
doctor, a plain file at the link's name | plain |  | -e --doctor app.exe | 1 | app.exe\tapp.exe is still a plain file, not a link\tquillfen --to-link 'app.exe'\n |  | <plain>
doctor, a dangling link | link | rm app-1.exe | -e --doctor app.exe | 1 | app.exe\tapp.exe leads to DIR/app-1.exe, which is missing\tquillfen --set 'app.exe' 'app-3.exe'\n |  | app-1.exe
doctor, a link to another link | link | ln app-2.exe app-beta.exe; rm app.exe; ln app-beta.exe app.exe | -e --doctor app.exe | 1 | app.exe\tapp.exe leads to another link, DIR/app-beta.exe\t.*\n |  | app-beta.exe
doctor, the folder cannot be written | link | chattr +i | -e --doctor app.exe | 1 | app.exe\tthe folder DIR cannot be written.*\tchmod u\+w 'DIR'\n |  | app-1.exe
doctor, a damaged state | link | write .quillfen-state | -e --doctor app.exe | 1 | app.exe\tthe folder's state DIR/.quillfen-state is damaged.*\tmv 'DIR/.quillfen-state' 'DIR/.quillfen-state'.old\n |  | app-1.exe
doctor, a version changed behind Quillfen's back | link | -e --record app.exe; tamper app-2.exe | --json -e --doctor app.exe | 1 | json:problems.0.problem=app-2.exe\smay\shave\schanged\ssince\sit\swas\srecorded problems.0.mend=quillfen\s--verify\s'app.exe'\s'app-2.exe' changed=false |  | app-1.exe
doctor, the history cut short | link | cut history | -e --doctor app.exe | 1 | app.exe\t1 lines of the history .* are cut short.*\n |  | app-1.exe
doctor, a temporary left by a killed Quillfen | link | write .app.exe.quillfen-1a2b; settled | -e --doctor app.exe | 1 | app.exe\t.app.exe.quillfen-1a2b is a temporary that an interrupted Quillfen left\tquillfen --record 'app.exe'\n |  | app-1.exe
doctor, a claim in the trash whose file never came | link | orphan claim | -e --doctor app.exe | 1 | app.exe\tWORK/data/Trash/info/gone.exe.trashinfo claims a move to the trash that never finished\trm 'WORK/data/Trash/info/gone.exe.trashinfo'\n |  | app-1.exe
doctor, a link that leads out of its folder | link | write WORK/else.exe; point WORK/else.exe | -e --doctor app.exe | 1 | app.exe\tapp.exe leads to WORK/else.exe, which is no version in its folder\tquillfen --set 'app.exe' 'app-3.exe'\n |  | else.exe
doctor, the folder missing | link |  | -e --doctor DIR/nowhere/app.exe | 1 | DIR/nowhere/app.exe\tthe folder DIR/nowhere is missing or cannot be read\tmkdir -p 'DIR/nowhere' && chmod u\+rx 'DIR/nowhere'\n |  | app-1.exe
doctor, the history cannot be read | link | fifo history | -e --doctor app.exe | 1 | app.exe\tthe history .* cannot be read: .*\tmv .*\n |  | app-1.exe
doctor, a configuration line naming no target | link | odd config | -e -c WORK/odd.cfg --doctor | 1 | DIR:..\tline 1: the target DIR:.. is left out.*\tedit line 1 of WORK/odd.cfg\n.*/:/\tline 2.* | line 1: the target | app-1.exe
list targets | link |  | -e --list | 0 | 1\tDIR:app.exe\tapp-1.exe\theld\n2\tDIR:other.exe\t\(missing\)\theld\n3\tDIR:dup.exe\t\(missing\)\theld\n4\tDIR/sub:dup.exe\t\(missing\)\theld\n |  | app-1.exe
list targets, plain | plain |  | -e --list | 0 | 1\tDIR:app.exe\t\(plain file\)\theld\n.* |  | <plain>
list targets, missing link not made | none |  | -e --list | 0 | 1\tDIR:app.exe\t\(missing\)\theld\n.* |  | <none>
list versions | link |  | --list app.exe | 0 | VERSIONS |  | app-1.exe
list versions by number | link |  | --list 1 | 0 | VERSIONS |  | app-1.exe
list versions by DIR:NAME | link |  | --list DIR:app.exe | 0 | VERSIONS |  | app-1.exe
list versions, plain target left out | plain |  | --list app.exe | 0 |   app-3.exe\n  app-2.exe\n  app-1.exe\n |  | <plain>
list, name of two targets | link |  | -e --list dup.exe | 2 |  | dup.exe names more than one target: DIR:dup.exe, DIR/sub:dup.exe | app-1.exe
list, unknown target | link |  | -e --list 9 | 2 |  | No target 9 is configured | app-1.exe
set | link |  | -e --set app.exe app-2.exe | 0 |  |  | app-2.exe
set, plain target set aside first | plain |  | -e --set 1 app-2.exe | 0 |  |  | app-2.exe
set, missing link made | none |  | -e --set app.exe app-2.exe | 0 |  |  | app-2.exe
set, unknown version | link |  | -e --set app.exe nope.exe | 2 |  | nope.exe is not a version of app.exe | app-1.exe
set, the target itself | link |  | -e --set app.exe app.exe | 2 |  | app.exe is not a version | app-1.exe
set, missing argument | link |  | -e --set app.exe | 2 |  | --set: an argument is missing\nUsage: | app-1.exe
set, refused by the disk | link | chattr +i | -e --set app.exe app-2.exe | 1 |  | Could not point app.exe to app-2.exe: Operation not permitted | app-1.exe
set, finishes a set aside cut short first | plain | hard app.exe app-20261201-1.exe | -e --set app.exe app-2.exe | 0 |  | app.exe was being set aside as app-20261201-1.exe | app-2.exe
set, finishes a rename cut short first | link | hard app-1.exe app-1b.exe | -e --set app.exe app-2.exe | 0 |  | app-1b.exe was the second name of | app-2.exe
set, another channel's link | link | ln app-2.exe app-beta.exe | -e --set app.exe app-beta.exe | 2 |  | app-beta.exe is not a version of app.exe: it is a link to DIR/app-2.exe | app-1.exe
set, the folder locked by another Quillfen | link | lock | -e --set app.exe app-2.exe | 1 |  | Another Quillfen process is changing DIR and did not finish | app-1.exe
list versions, another channel's link left out | link | ln app-2.exe app-beta.exe | --list app.exe | 0 | VERSIONS |  | app-1.exe
list versions, a log beside the link left out | link | write app.log | --list app.exe | 0 | VERSIONS |  | app-1.exe
set, a log beside the link | link | write app.log | -e --set app.exe app.log | 2 |  | app.log is not a version of app.exe | app-1.exe
set, a log born after the link stays as it is | link | write app.log | -e --set app.exe app-2.exe | 0 |  |  | app-2.exe
prune, a log beside the link neither moved nor counted | link | write app.log | -e --prune app.exe 0 --json --dry-run | 0 | json:trashed=[app-3.exe,app-2.exe] |  | app-1.exe
set, the history cannot be written | link | block history | -e --set app.exe app-2.exe | 0 |  | The change was made, but the history .* could not be written | app-2.exe
to-link | plain |  | -e --to-link app.exe | 0 | DATED\n |  | DATED
to-link, a link already | link |  | -e --to-link app.exe | 0 |  | app.exe is a link already | app-1.exe
rename current, the link follows | link |  | -e --rename app.exe app-1.exe app-1b.exe | 0 |  |  | app-1b.exe
rename another | link |  | -e --rename app.exe app-2.exe app-2b.exe | 0 |  |  | app-1.exe
rename current, the link cannot follow | link |  | strace -e inject=link:error=EPERM -e inject=symlink:error=EACCES -- -e --rename app.exe app-1.exe app-new.exe | 1 |  | the link could not follow the new name.*Permission denied | app-1.exe
rename another channel's link | link | ln app-2.exe app-beta.exe | -e --rename app.exe app-beta.exe app-b.exe | 2 |  | it is a link to | app-1.exe
rename out of the list | link |  | -e --rename app.exe app-2.exe old-app-2.exe | 2 |  | Renaming app-2.exe to old-app-2.exe takes it out of the list of app.exe's versions, which begin with app and end with .exe; --force renames it all the same | app-1.exe
rename out of the list, forced | link |  | -e --rename app.exe app-2.exe old.exe --force | 0 |  |  | app-1.exe
rename to a taken name | link |  | -e --rename app.exe app-1.exe app-3.exe | 1 |  | Could not rename app-1.exe to app-3.exe: the name is taken | app-1.exe
rename out of the directory | link |  | -e --rename app.exe app-2.exe ../x.exe | 1 |  | cannot be empty | app-1.exe
previous, nothing recorded | link |  | -e --previous app.exe | 1 |  | nothing to go back to | app-1.exe
previous after a set | link | --set app.exe app-2.exe | -e --previous app.exe | 0 | app-1.exe\n |  | app-1.exe
previous twice returns | link | --set app.exe app-2.exe; --previous app.exe | -e --previous app.exe | 0 | app-2.exe\n |  | app-2.exe
previous, that version gone | link | --set app.exe app-2.exe; rm app-1.exe | -e --previous app.exe | 1 |  | app-1.exe, the version before the latest change of app.exe, is gone | app-2.exe
previous, a forged line naming a file outside | link | forge WORK/new.bin | -e --previous app.exe | 1 |  | is not a version of app.exe now; nothing was changed | app-1.exe
previous, a forged line naming another link | link | ln app-2.exe app-beta.exe; forge DIR/app-beta.exe | -e --previous app.exe | 1 |  | is not a version of app.exe now | app-1.exe
previous after to-link, nothing before | plain | --to-link app.exe | -e --previous app.exe | 1 |  | nothing to go back to | DATED
history | link | --set app.exe app-2.exe; --rename 1 app-2.exe app-2b.exe | --history app.exe | 0 | \S+Z\tDIR/app.exe\tDIR/app-1.exe\tDIR/app-2.exe\n\S+Z\tDIR/app.exe\tDIR/app-2.exe\tDIR/app-2b.exe\n |  | app-2b.exe
history of another target | link | --set app.exe app-2.exe | --history other.exe | 0 |  |  | app-2.exe
add | link |  | -e --add app.exe WORK/new.bin | 0 | DATED\n |  | app-1.exe
add, the same file as a version | link |  | -e --add app.exe DIR/app-2.exe | 0 |  | app-2.exe is already a version of app.exe, as app-2.exe | app-1.exe
add, the version in use through its link | link |  | -e --add app.exe DIR/app.exe | 0 |  | app.exe is already a version of app.exe, as app-1.exe | app-1.exe
add, no such file | link |  | -e --add app.exe WORK/nothing.bin | 1 |  | there is no such file | app-1.exe
add, a directory | link |  | -e --add app.exe DIR/sub | 1 |  | it is not a file | app-1.exe
add, the directory cannot be written | link | chattr +i | -e --add app.exe WORK/new.bin | 1 |  | Could not add new.bin: Operation not permitted | app-1.exe
prune, dry run | link |  | -e --prune app.exe 1 --dry-run | 0 | app-2.exe\nkept: app-1.exe, as it is the version in use\n |  | app-1.exe
prune keeps the way back | link | --set app.exe app-2.exe | -e --prune app.exe 0 --json | 0 | json:trashed=[app-3.exe] kept.0.name=app-2.exe kept.1.name=app-1.exe kept.1.reason~Back |  | app-2.exe
prune, the one in use stays | link |  | -e --prune app.exe 0 | 0 | app-3.exe\napp-2.exe\n |  | app-1.exe
prune, another link neither moved nor counted | link | ln app-2.exe app-beta.exe | -e --prune app.exe 1 | 0 | app-2.exe\n |  | app-1.exe
prune, KEEP not a number | link |  | -e --prune app.exe all | 2 |  | KEEP must be a number | app-1.exe
prune, no trash to be had | link | block trash | -e --prune app.exe 1 | 1 |  | Could not move app-2.exe to the trash | app-1.exe
--dry-run with a listing | link |  | -e --list app.exe --dry-run | 2 |  | --dry-run goes only with a command that changes something | app-1.exe
# Scripts: JSON, dry runs, and nothing changed where nothing needs to.
list targets as JSON | link |  | -e --list --json | 0 | json:targets.0.name=app.exe targets.0.dir=DIR targets.0.state=link targets.0.link=app-1.exe targets.0.number=1 targets.1.state=missing targets.1.link=null |  | app-1.exe
list targets as JSON, plain | plain |  | --json -e --list | 0 | json:targets.0.state=plain targets.0.link=null |  | <plain>
list versions as JSON | link | ln app-2.exe app-beta.exe | --list app.exe --json | 0 | json:target.name=app.exe target.dir=DIR versions.0.name=app-3.exe versions.0.size=1 versions.0.current=false versions.2.current=true versions.3=null versions.0.birth~Z |  | app-1.exe
set as JSON | link |  | -e --set app.exe app-2.exe --json | 0 | json:changed=true before=app-1.exe after=app-2.exe |  | app-2.exe
set to the version in use changes nothing | link |  | --json -e --set app.exe app-1.exe | 0 | json:changed=false before=app-1.exe after=app-1.exe |  | app-1.exe
set, dry run | link |  | -e --set app.exe app-2.exe --dry-run | 0 | would point the link to app-2.exe instead of app-1.exe\n |  | app-1.exe
set, dry run of a plain target | plain |  | -e --set app.exe app-2.exe --dry-run --json | 0 | json:changed=true dry_run=true set_aside=DATED before=null after=app-2.exe |  | <plain>
set, refused as JSON | link |  | -e --set app.exe nope.exe --json | 2 | json:changed=false error~nope.exe | nope.exe is not a version | app-1.exe
set by the link's path, no configuration | link |  | -e -c WORK/empty.cfg --set DIR/app.exe app-2.exe --json | 0 | json:changed=true after=app-2.exe |  | app-2.exe
to-link, dry run | plain |  | -e --to-link app.exe --dry-run | 0 | would set the plain file app.exe aside as DATED\n |  | <plain>
to-link on a link as JSON | link |  | -e --to-link app.exe --json | 0 | json:changed=false before=app-1.exe after=app-1.exe |  | app-1.exe
add as JSON | link |  | -e --add app.exe WORK/new.bin --json | 0 | json:changed=true added=DATED after=app-1.exe |  | app-1.exe
add keeps a version's own name | link |  | -e --add app.exe WORK/app-9.exe | 0 | app-9.exe\n |  | app-1.exe
list versions, a name that is not UTF-8 | link | undecodable | -e --list app.exe | 0 | VERSIONS | 1 entries of app.exe left out: their names are not valid UTF-8 | app-1.exe
verify on a terminal draws its progress | link | -e --record app.exe | tty -e --verify app.exe app-2.exe | 0 | .*Hashing: 1 bytes of 1 bytes.*app-2.exe\tsame.* |  | app-1.exe
add on a terminal draws its progress | link |  | tty -e --add app.exe WORK/new.bin | 0 | .*Copying new.bin: 9 bytes of 9 bytes.*DATED.* |  | app-1.exe
add, dry run | link |  | -e --add app.exe WORK/new.bin --dry-run | 0 | would add new.bin as DATED\n |  | app-1.exe
add, a copy of a version | link |  | -e --add app.exe WORK/same.bin | 0 |  | same.bin is already a version of app.exe, as app-2.exe | app-1.exe
add, a copy of a version as JSON | link |  | -e --add app.exe WORK/same.bin --json | 0 | json:changed=false version=app-2.exe |  | app-1.exe
rename, dry run as JSON | link |  | -e --rename app.exe app-1.exe app-1b.exe --dry-run --json | 0 | json:changed=true renamed.from=app-1.exe renamed.to=app-1b.exe after=app-1b.exe |  | app-1.exe
previous as JSON | link | --set app.exe app-2.exe | -e --previous app.exe --json | 0 | json:changed=true before=app-2.exe after=app-1.exe |  | app-1.exe
prune as JSON | link |  | -e --prune app.exe 0 --json | 0 | json:changed=true trashed=[app-3.exe,app-2.exe] |  | app-1.exe
prune, nothing to move | link |  | -e --prune app.exe 5 --json | 0 | json:changed=false trashed=[] |  | app-1.exe
trash | link |  | -e --trash app.exe app-2.exe | 0 | app-2.exe\n |  | app-1.exe
trash the version in use | link |  | -e --trash app.exe app-1.exe | 1 |  | app-1.exe stays: it is the version in use | app-1.exe
trash the way back | link | --set app.exe app-2.exe | -e --trash app.exe app-1.exe --json | 1 | json:changed=false kept.0.name=app-1.exe error~Back | app-1.exe stays: Back to Previous Version returns to it | app-2.exe
trash, not there as JSON | link |  | -e --trash app.exe app-9.exe --json | 0 | json:changed=false trashed=[] |  | app-1.exe
history as JSON | link | --set app.exe app-2.exe | --history app.exe --json | 0 | json:0.link=DIR/app.exe 0.before=DIR/app-1.exe 0.after=DIR/app-2.exe 0.time~Z 1=null |  | app-2.exe
unknown option with two dashes | link |  | -e --bogus | 2 |  | unknown option --bogus\nUsage: | app-1.exe
unknown option before a command | link |  | -e --bogus --set app.exe app-2.exe | 2 |  | unknown option --bogus\nUsage: | app-1.exe
two commands | link |  | -e --list --history | 2 |  | only one command | app-1.exe
unknown single-dash option ignored | link |  | -x --list app.exe | 0 | VERSIONS |  | app-1.exe
Qt's options kept | link |  | -platform offscreen --style Fusion -session s1 --list app.exe | 0 | VERSIONS |  | app-1.exe
no command and no display | link |  | -e | 1 |  | needs a display.*--list | app-1.exe
help | link |  | -e --help --bogus | 0 | Usage:.*--list.*--set.*--to-link.*--rename.*--previous.*--history.*--add.*--prune.*-config FILE.* |  | app-1.exe
-h | link |  | -e -h | 0 | Usage:.* |  | app-1.exe
version | link |  | --version | 0 | quillfen QUILLFEN_VERSION\n |  | app-1.exe
messages in Japanese without -e | link |  | --set app.exe nope.exe | 2 |  | nope.exe は app.exe のバージョンではありません | app-1.exe
-c names a configuration that is not there | link |  | -e -c missing.cfg --list | 1 |  | Could not read the configuration WORK/missing.cfg: there is no such file | app-1.exe
-config names a folder, as JSON | link |  | -e -config DIR --set app.exe app-2.exe --json | 1 | json:changed=false error~regular | not a regular file | app-1.exe
history, a pipe in its place | link | fifo history | -e --set app.exe app-2.exe | 0 |  | history .* could not be written: it is not a regular file | app-2.exe
history, a line cut short before | link | cut history; --set app.exe app-2.exe | -e --previous app.exe | 0 | app-1.exe\n |  | app-1.exe
# One file however it is reached; a target is a name in a folder.
list versions, linked through another spelling of the folder | link | alias | --list app.exe | 0 | VERSIONS |  | app-1.exe
trash, the version in use linked through another spelling | link | alias | -e --trash app.exe app-1.exe | 1 |  | app-1.exe stays: it is the version in use | app-1.exe
rename, the version in use linked through another spelling | link | alias | -e --rename app.exe app-1.exe app-1b.exe --json | 0 | json:before=app-1.exe after=app-1b.exe |  | app-1b.exe
prune keeps the version in use linked through another spelling | link | alias | -e --prune app.exe 0 --json | 0 | json:trashed=[app-3.exe,app-2.exe] |  | app-1.exe
set through another spelling of the folder, then back | link | alias; --set WORK/alias/app.exe app-2.exe | -e --previous DIR/app.exe | 0 | app-1.exe\n |  | app-1.exe
set, a version named through another spelling of the folder | link | alias | -e --set app.exe WORK/alias/app-2.exe | 0 |  |  | app-2.exe
list, a folder at the link's name | link |  | -e --list DIR/sub | 2 |  | DIR/sub is no target: DIR/sub is a folder | app-1.exe
prune, the folder's parent as the link's name | link |  | -e --prune DIR/.. 0 | 2 |  | is no target: .. names a folder | app-1.exe
list, a link path ending in a separator | link |  | -e --list DIR/ | 2 |  | the link's name is empty | app-1.exe
configured targets that name no file left out | link | odd config | -e -c WORK/odd.cfg --list | 0 | 1\tDIR:..\t\(left out: .. names a folder, not a file\)\n2\t/:/\t.*\n3\tDIR:app.exe\tapp-1.exe\theld\n | line 1: the target DIR:.. is left out.*line 2: the target /:/ is left out | app-1.exe
prune, a configured target that names no file | link | odd config | -e -c WORK/odd.cfg --prune 1 0 | 2 |  | 1 is no target | app-1.exe
rename to a temporary's name, forced | link |  | -e --rename app.exe app-2.exe .app-2.exe.quillfen-1 --force | 2 |  | names of this form belong to Quillfen's own temporary files | app-1.exe
a hidden link name like any other | none | write .tool; write v-1.tool; --set DIR/.tool v-1.tool | -e --list DIR/.tool | 0 | \* v-1.tool\n  -\d{8}-1.tool\n |  | <none>
# One answer, told as it is: what was done is said also where the rest failed.
prune, one version cannot be moved | link | chattr +i app-2.exe | -e --prune app.exe 0 | 3 | app-3.exe\n | Could not move app-2.exe to the trash | app-1.exe
prune, one version cannot be moved, as JSON | link | chattr +i app-2.exe | -e --prune app.exe 0 --json | 3 | json:changed=true trashed=[app-3.exe] error~app-2.exe | Could not move app-2.exe | app-1.exe
set, the plain target set aside but the link cannot follow | plain |  | strace -e inject=symlink:error=ENOSPC:when=2 -- -e --set app.exe app-2.exe --json | 3 | json:changed=true set_aside=DATED after=DATED error~app-2.exe | Could not point app.exe to app-2.exe | DATED
to-link on a link, the same status as in text | link |  | -e --to-link app.exe --json | 0 | json:changed=false after=app-1.exe |  | app-1.exe
a usage error as JSON, the message without the usage | link |  | -e --set app.exe --json | 2 | json:changed=false error=--set:\san\sargument\sis\smissing | Usage: | app-1.exe
trash, not there | link |  | -e --trash app.exe app-9.exe | 0 |  | There is no app-9.exe | app-1.exe
# Text a script cannot misread: a name is one field of one line.
list versions, a name with a line break | link | write app-5\n*app-evil.exe | --list app.exe | 0 |   app-5\x5cn\*app-evil.exe\n  app-3.exe\n  app-2.exe\n\* app-1.exe\n |  | app-1.exe
list versions, a name with a control character | link | write app-5\x1f.exe | --list app.exe | 0 |   app-5\x5cx1f.exe\n  app-3.exe\n  app-2.exe\n\* app-1.exe\n |  | app-1.exe
a message naming a line break | link |  | -e --set app.exe x\n*y.exe | 2 |  | ^quillfen: x\x5cn\*y.exe is not a version[^\n]*\n$ | app-1.exe
versions for a completion, NUL-ended | link | write app-5\n*x.exe | --null --list app.exe | 0 | app-5\n\*x.exe\x00app-3.exe\x00app-2.exe\x00app-1.exe\x00 |  | app-1.exe
targets for a completion, NUL-ended | link |  | --null --list | 0 | app.exe\x00other.exe\x00dup.exe\x00 |  | app-1.exe
--null with a change | link |  | -e --null --set app.exe app-2.exe | 2 |  | --null goes only with --list | app-1.exe
history, a line cut short left out and counted | link | cut history; --set app.exe app-2.exe | --history app.exe | 0 | \S+Z\tDIR/app.exe\tDIR/app-1.exe\tDIR/app-2.exe\n | 1 行は途中で切れている | app-2.exe
# A build brought in and used in one step.
add and use | link |  | -e --add app.exe WORK/new.bin --use --json | 0 | json:changed=true added=DATED before=app-1.exe after=DATED |  | DATED
add and use, dry run | link |  | -e --add app.exe WORK/new.bin --use --dry-run --json | 0 | json:changed=true dry_run=true added=DATED after=DATED |  | app-1.exe
add and use a copy of a version | link |  | -e --add app.exe WORK/same.bin --use --json | 0 | json:changed=true version=app-2.exe after=app-2.exe |  | app-2.exe
add and use, run twice | link | --add app.exe WORK/new.bin --use | -e --add app.exe WORK/new.bin --use --json | 0 | json:changed=false after=DATED |  | DATED
--use without --add | link |  | -e --set app.exe app-2.exe --use | 2 |  | --use goes only with --add | app-1.exe
# Each system call that can fail, made to, and the answer says so.
add, the build cannot be opened | link |  | strace -P WORK/new.bin -e inject=openat:error=EACCES -- -e --add app.exe WORK/new.bin | 1 |  | Could not add new.bin: Permission denied | app-1.exe
add, the build cannot be read | link |  | strace -P WORK/new.bin -e inject=read:error=EIO -- -e --add app.exe WORK/new.bin | 1 |  | Could not add new.bin: Input/output error | app-1.exe
to-link, the second name refused by the disk | plain |  | strace -e inject=link:error=EIO -- -e --to-link app.exe | 1 |  | Could not make app.exe a link: Input/output error | <plain>
set, the exchange refused by the disk | link |  | strace -e inject=renameat2:error=EIO -- -e --set app.exe app-2.exe | 1 |  | Could not point app.exe to app-2.exe: Input/output error | app-1.exe
rename another, refused by the disk | link |  | strace -e inject=renameat2:error=EACCES -- -e --rename app.exe app-2.exe app-2b.exe | 1 |  | Could not rename app-2.exe to app-2b.exe: Permission denied | app-1.exe
the folder's lock refused by the system | link |  | strace -e inject=flock:error=ENOLCK -- -e --set app.exe app-2.exe | 1 |  | Could not lock DIR: No locks available | app-1.exe
trash, its record cannot be made | link |  | strace -P WORK/data/Trash/info/app-2.exe.trashinfo -e inject=openat:error=ENOSPC -- -e --trash app.exe app-2.exe | 1 |  | Could not move app-2.exe to the trash \(No space left on device\) | app-1.exe
trash, its record cannot be written | link |  | strace -P WORK/data/Trash/info/app-2.exe.trashinfo -e inject=write:error=ENOSPC -- -e --trash app.exe app-2.exe | 1 |  | Could not move app-2.exe to the trash \(No space left on device\) | app-1.exe
trash, the move refused | link |  | strace -P DIR/app-2.exe -e inject=renameat2:error=EXDEV -- -e --trash app.exe app-2.exe | 1 |  | Could not move app-2.exe to the trash \(Invalid cross-device link\) | app-1.exe
set, the history's line cannot be written | link |  | strace -P WORK/state/quillfen/history -e inject=write:error=ENOSPC -- -e --set app.exe app-2.exe | 0 |  | history .* could not be written: No space left on device | app-2.exe
# The kind of each failure, in English in every language (each row runs again without -e).
kind, usage | link |  | --json -e --set app.exe | 2 | json:kind=usage | quillfen: | app-1.exe
kind, KEEP no number | link |  | --json -e --prune app.exe x | 2 | json:kind=usage | quillfen: | app-1.exe
kind, no such target | link |  | --json -e --set nope.exe app-2.exe | 2 | json:kind=no-such-target | quillfen: | app-1.exe
kind, not a version | link |  | --json -e --set app.exe nope.exe | 2 | json:kind=not-a-version | quillfen: | app-1.exe
kind, leaves the list | link |  | --json -e --rename app.exe app-2.exe b.bin | 2 | json:kind=leaves-list | quillfen: | app-1.exe
kind, a temporary's name | link |  | --json -e --rename app.exe app-2.exe .app-2.exe.quillfen-1 | 2 | json:kind=bad-name | quillfen: | app-1.exe
kind, state unreadable | link | write .quillfen-state | --json -e --set app.exe app-2.exe | 1 | json:kind=state-unreadable | quillfen: | app-1.exe
kind, export of an unreadable state | link | write .quillfen-state | --json -e --export app.exe | 1 | json:kind=state-unreadable | quillfen: | app-1.exe
kind, content changed | link | -e --record app.exe; tamper app-2.exe | --json -e --set app.exe app-2.exe | 1 | json:kind=content-changed versions.0.name=app-2.exe versions.0.state=changed | quillfen: | app-1.exe
kind, not an export | link |  | --json -e --import WORK/nope.json | 2 | json:kind=not-an-export | quillfen: | app-1.exe
kind, configuration | link |  | --json -e -c nope.cfg --list | 1 | json:kind=configuration | quillfen: | app-1.exe
kind, the version in use asked to go | link |  | --json -e --trash app.exe app-1.exe | 1 | json:kind=in-use | quillfen: | app-1.exe
kind, a kept version asked to go | link | -e --keep app.exe app-2.exe | --json -e --trash app.exe app-2.exe | 1 | json:kind=kept | quillfen: | app-1.exe
kind, a name that is taken | link |  | --json -e --rename app.exe app-2.exe app-3.exe | 1 | json:kind=exists | quillfen: | app-1.exe
# One reading of the command line.
add, a build named like an option after -- | link | write WORK/-c | -e --add app.exe -- -c | 0 | DATED\n |  | app-1.exe
set by the link's path, no configuration anywhere | link | rm WORK/config.cfg | -e --set DIR/app.exe app-2.exe | 0 |  |  | app-2.exe
list, no configuration anywhere | link | rm WORK/config.cfg | -e --list | 0 |  |  | app-1.exe
set by DIR:NAME, which only the configuration resolves | link |  | -e --set DIR:app.exe app-2.exe | 0 |  |  | app-2.exe
list by the link's path, the configuration not read | link | put WORK/config.cfg Target .. DIR | -e --list DIR/app.exe | 0 | VERSIONS |  | app-1.exe
help, a configuration named that is not there not looked for | link |  | -e -c WORK/missing.cfg --help | 0 | Usage:.* |  | app-1.exe
version as JSON | link |  | --version --json | 0 | json:version=QUILLFEN_VERSION |  | app-1.exe
help as JSON | link |  | -e --help --json | 0 | json:help~--prune |  | app-1.exe
prune the versions of a hidden link name | none | write .tool; write v-1.tool; --set DIR/.tool v-1.tool | -e --prune DIR/.tool 0 --json | 0 | json:trashed~.tool |  | <none>
)";

// Turns each table line into one data row; the placeholders DIR, WORK and DATED are left for
// command() to expand, since the folders they stand for are made only by init for that row.
void TestCommandLine::command_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("linkedTo");
    // A regex, as the out column is: "\\*" matches the literal star that marks the version in use.
    const QString versions = QStringLiteral("  app-3.exe\n  app-2.exe\n\\* app-1.exe\n");
    // The line is taken by value, so the replacements below edit a copy and not the table.
    for (QString line : QString::fromUtf8(CommandTable).split(QLatin1Char('\n'))) {
        // Blank lines and lines beginning with '#' are section headings and give no row.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The escapes become real characters before splitting, so "write app-5\n*app-evil.exe"
        // makes a name with a line break; "\x5c" is left as it is and stays a regex escape for a
        // literal backslash in the output.
        line.replace(QLatin1String("\\n"), QLatin1String("\n"))
            .replace(QLatin1String("\\x1f"), QString(QChar(0x1f)))
            .replace(QLatin1String("\\t"), QLatin1String("\t"))
            .replace(QLatin1String("VERSIONS"), versions)
            .replace(QLatin1String("QUILLFEN_VERSION"), QLatin1String(QUILLFEN_VERSION));
        // A field can therefore never contain " | " itself; every other character, blanks
        // included, is allowed.
        const QStringList field = line.split(QStringLiteral(" | "));
        // Eight fields per line; a line with one more or one fewer separator fails here with the
        // line printed.
        QVERIFY2(field.size() == 8, qPrintable(line));
        // The earlier steps split at "; " and the arguments at single blanks, so an argument can
        // hold a line break or a tab but never a blank.
        QTest::newRow(qPrintable(field.at(0)))
            << field.at(1)
            << (field.at(2).isEmpty() ? QStringList() : field.at(2).split(QStringLiteral("; ")))
            << field.at(3).split(QLatin1Char(' ')) << field.at(4).toInt() << field.at(5)
            << field.at(6) << field.at(7);
    }
}

// One row: prepares app.exe, runs the earlier steps, takes a snapshot, runs the binary once, then
// checks status, outputs and link, that a refusal or dry run changed nothing, that no content
// vanished except into the trash, and that the trash holds no claim without its file.
void TestCommandLine::command()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, linkedTo);

    // "link" points app.exe at app-1.exe, "plain" writes a regular file there, and "none", or any
    // other word, leaves the name free.
    if (setup == QLatin1String("link"))
        dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    else if (setup == QLatin1String("plain"))
        dir->add(QStringLiteral("app.exe"), "in use");
    // Under the XDG_STATE_HOME that init set, the same place the binary keeps its history.
    const QString historyPath = work->filePath(QStringLiteral("state/quillfen/history"));
    // Appends text after placeholder expansion, making the folders first; true only when the
    // folders exist, the file opens and at least one byte is written.
    const auto writeHistory = [&](const QString &text) {
        QFile history(historyPath);
        return QDir().mkpath(QFileInfo(historyPath).path()) && history.open(QIODevice::Append)
            && history.write(substituted(text, false).toUtf8()) > 0;
    };
    // Lives until the row ends, so a "lock" step keeps the folder locked through the run that is
    // checked.
    QScopedPointer<PathLock> held;
    QProcess writer;
    // Runs on every way out of the function, early QVERIFY returns included, so a "writing" step's
    // shell never outlives its row; on a process never started it does nothing.
    const auto stopWriter = qScopeGuard([&] {
        writer.kill();
        writer.waitForFinished();
    });
    for (const QString &step : earlier) {
        const QStringList words = step.split(QLatin1Char(' '));
        // A NAME is in DIR, WORK/NAME in the working directory.
        const auto place = [&](const QString &name) {
            return name.startsWith(QLatin1String("WORK/")) ? substituted(name, false)
                                                           : dir->path(name);
        };
        if (words.first() == QLatin1String("rm")) {
            QVERIFY(QFile::remove(place(words.at(1))));
        } else if (step == QLatin1String("undecodable")) {
            // Bytes that are no UTF-8, as another system may have written them.
            const QByteArray name = QFile::encodeName(dir->path()) + "/app-\xff\xfe.exe";
            // creat returning -1 makes close(-1) fail, so this one check covers both calls.
            QVERIFY(::close(::creat(name.constData(), 0644)) == 0);
        } else if (words.first() == QLatin1String("put")) {
            // section(' ', 2) keeps everything after the second blank, so TEXT may itself hold
            // blanks, as the configuration lines written this way do.
            VersionDir::write(place(words.at(1)),
                              substituted(step.section(' ', 2), false).toUtf8());
        } else if (words.first() == QLatin1String("write")) {
            // A short pause keeps the new file's birth time apart from the entries made just
            // before it; newest-first order and "a log born after the link" compare those times.
            QTest::qSleep(15);
            VersionDir::write(place(words.at(1)), "written beside the program");
        } else if (words.first() == QLatin1String("ln")) {
            dir->link(words.at(1), words.at(2));
        } else if (words.first() == QLatin1String("hard")) {
            QVERIFY(::link(QFile::encodeName(dir->path(words.at(1))).constData(),
                           QFile::encodeName(dir->path(words.at(2))).constData())
                    == 0);
        } else if (words.first() == QLatin1String("forge")) {
            // Fields are time, link, before and after, separated by tabs as --history prints them;
            // the forged "before" is the path --previous would go back to.
            QVERIFY(writeHistory(QStringLiteral("2026-12-01T00:00:00.000Z\tDIR/app.exe\t%1\t"
                                                "DIR/app-1.exe\n")
                                     .arg(words.at(1))));
        } else if (step == QLatin1String("cut history")) {
            // No line break at the end and a path cut mid-name: what a write killed part-way
            // leaves as the last line.
            QVERIFY(writeHistory(QStringLiteral("2026-12-01T00:00:00.000Z\tDIR/app.exe\tDIR/ap")));
        } else if (step == QLatin1String("fifo history")) {
            QVERIFY(QDir().mkpath(QFileInfo(historyPath).path()));
            // A pipe at the history's name: any open of it for reading would block until a writer
            // came.
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {historyPath}), 0);
        } else if (step == QLatin1String("alias")) {
            // The same folder by another path, and the link written through it.
            QVERIFY(QFile::link(dir->path(), work->filePath(QStringLiteral("alias"))));
            QVERIFY(QFile::remove(dir->path(QStringLiteral("app.exe"))));
            QVERIFY(QFile::link(work->filePath(QStringLiteral("alias/app-1.exe")),
                                dir->path(QStringLiteral("app.exe"))));
        } else if (words.first() == QLatin1String("tamper")
                   || words.first() == QLatin1String("touch")) {
            // Other content of the same size with the old times back, as a
            // careful intruder leaves it; or only a new time.
            QFile file(place(words.at(1)));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Kept so that "tamper" can put the time back after writing.
            const QDateTime written = file.fileTime(QFileDevice::FileModificationTime);
            QByteArray content = file.readAll();
            // Flipping bit 0x20 of the first byte makes content that differs but keeps its length:
            // the one-byte "2" of app-2.exe stays one byte.
            content[0] = char(content.at(0) ^ 0x20);
            const bool tamper = words.first() == QLatin1String("tamper");
            // Short-circuits for "touch", which writes nothing; for "tamper" the new bytes must
            // all be written and flushed before the time is reset.
            QVERIFY(!tamper
                    || (file.seek(0) && file.write(content) == content.size() && file.flush()));
            // "tamper" restores the old time, so size and time look as recorded and only a hash
            // can tell; "touch" moves the time 5 s ahead over unchanged content.
            QVERIFY(file.setFileTime(tamper ? written : QDateTime::currentDateTime().addSecs(5),
                                     QFileDevice::FileModificationTime));
        } else if (step == QLatin1String("orphan claim")) {
            // A move to the trash killed after its claim, a minute ago.
            QVERIFY(QDir().mkpath(work->filePath(QStringLiteral("data/Trash/files"))));
            // Both halves of the trash must exist, but only the info half gets an entry: the
            // claim's file is never put in files.
            QVERIFY(QDir().mkpath(work->filePath(QStringLiteral("data/Trash/info"))));
            // The claim carries SafeFs::TrashInfoMark on its own line; VersionDir::write returns
            // the path it wrote, which names the QFile.
            QFile claim(VersionDir::write(
                work->filePath(QStringLiteral("data/Trash/info/gone.exe.trashinfo")),
                QByteArray("[Trash Info]\nPath=/gone.exe\n") + SafeFs::TrashInfoMark + '\n'));
            // The file must be open for setFileTime; the time is set 120 s back.
            QVERIFY(claim.open(QIODevice::ReadWrite)
                    && claim.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                         QFileDevice::FileModificationTime));
        } else if (words.first() == QLatin1String("point")) {
            // The link written by hand to a path anywhere.
            QVERIFY(QFile::remove(dir->path(QStringLiteral("app.exe"))));
            // The link's text is the expanded path as written, e.g. WORK/else.exe, a file outside
            // the folder.
            QVERIFY(
                QFile::link(substituted(words.at(1), false), dir->path(QStringLiteral("app.exe"))));
        } else if (step == QLatin1String("settled")) {
            dir->backdate();
        } else if (words.first() == QLatin1String("writing")) {
            // Another program still writing the file, its last write long ago.
            writer.start(QStringLiteral("sh"),
                         {QStringLiteral("-c"), QStringLiteral("exec 3>>\"$1\"; sleep 60"),
                          QStringLiteral("sh"), place(words.at(1))});
            // Waits until the binary's own test for an open writer would see it; checking before
            // that would race the shell's start.
            QTRY_VERIFY(SafeFs::isOpenForWriting(place(words.at(1))));
        } else if (step == QLatin1String("odd config")) {
            // The first two targets are ".." in DIR and "/" in "/", neither naming a file; app.exe
            // is third and so has number 3.
            VersionDir::write(work->filePath(QStringLiteral("odd.cfg")),
                              substituted(QStringLiteral("Target .. \"DIR\"\nTarget / /\n"
                                                         "Target app.exe \"DIR\"\n"),
                                          false)
                                  .toUtf8());
        } else if (step == QLatin1String("lock")) {
            // Taken in this process, a different process from the binary, so the binary sees the
            // folder locked.
            held.reset(new PathLock(dir->path()));
            QVERIFY(held->isLocked());
        } else if (step == QLatin1String("block history")) {
            // A regular file where the history's folder should be, so the history can never be
            // created.
            QVERIFY(QDir(work->path()).mkpath(QStringLiteral("state")));
            QFile blocker(work->filePath(QStringLiteral("state/quillfen")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (step == QLatin1String("block trash")) {
            // A regular file at WORK/data, the trash's parent, so no trash can be made.
            QFile blocker(work->filePath(QStringLiteral("data")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (words.first() == QLatin1String("chattr")) {
            // Remembered before running chattr, so cleanup clears the flag even when this call
            // fails part-way; with a name, that file, otherwise the whole folder.
            immutable = words.size() > 2 ? dir->path(words.at(2)) : dir->path();
            // Setting the immutable flag needs a file system that has it and the right privileges;
            // without them the row is skipped rather than failed.
            if (QProcess::execute(QStringLiteral("chattr"), {words.at(1), immutable}) != 0)
                QSKIP("chattr +i is not supported here");
        } else {
            // Any step that is none of the words above is a command line for the binary,
            // placeholders expanded per word, which must exit 0.
            QStringList substitutedWords;
            for (const QString &word : words)
                substitutedWords << substituted(word, false);
            const Run run = quillfen(substitutedWords);
            QVERIFY2(run.exitCode == 0, qPrintable(step + QLatin1String(": ") + run.err));
        }
    }
    // The snapshot taken after setup and before the run: entries, the link, the history bytes and
    // the contents of the files.
    const QStringList entriesBefore = dir->entries();
    const QString linkedBefore = this->linkedTo();
    // A pipe in the history's place is never opened here: it would block.
    const auto history = [&] {
        // An empty array where there is no history, so "no history before" and "no history after"
        // compare equal.
        return QFileInfo(historyPath).isFile() ? VersionDir::readFile(historyPath) : QByteArray();
    };
    const QByteArray historyBefore = history();
    QStringList contents;
    // The folder's state is ours to rewrite; a damaged one is never.
    const bool stateIsOurs = SafeFs::isRegularFile(dir->path(QStringLiteral(".quillfen-state")))
        && dir->read(QStringLiteral(".quillfen-state")).startsWith('{')
        && (exitCode == 0 || exitCode == 3);
    // Collected as text: the later check looks for each content anywhere in the folder or the
    // trash, whatever name it ends up under.
    for (const QString &name : entriesBefore) {
        if (name != QLatin1String(".quillfen-state") || !stateIsOurs)
            contents << QString::fromUtf8(dir->read(name));
    }

    QStringList args;
    for (const QString &argument : qAsConst(arguments))
        args << substituted(argument, false);
    // Only this run is checked; every earlier step's run already had to exit 0.
    const Run run = quillfen(args);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    // Exit status 3 tells a change that went only part of the way.
    bool unchanged
        = exitCode == 1 || exitCode == 2 || arguments.contains(QLatin1String("--dry-run"));
    if (out.startsWith(QLatin1String("json:"))) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        // The answer must parse and end with exactly one line break: one JSON document on one
        // line.
        QVERIFY2(error.error == QJsonParseError::NoError && run.out.count(QLatin1Char('\n')) == 1,
                 qPrintable(run.out));
        // "key=value" the whole value, "key~text" a part of it (\s for a
        // blank).
        for (const QString &field : out.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The first '=' or '~' splits path from value, so a value may itself contain '=';
            // "kept.0.reason=kept\sby\syou" wants "kept by you" exactly.
            const int at = field.indexOf(QRegularExpression(QStringLiteral("[=~]")));
            const QString value = jsonText(json, field.left(at));
            const QString wanted = substituted(field.mid(at + 1), false)
                                       .replace(QLatin1String("\\s"), QLatin1String(" "));
            const bool part = field.at(at) == QLatin1Char('~');
            QVERIFY2(part ? value.contains(wanted) : value == wanted,
                     qPrintable(field + QLatin1String(" in ") + run.out));
        }
        // An answer that says "changed": false is held to the same no-change checks as a refusal.
        unchanged
            = unchanged || jsonText(json, QStringLiteral("changed")) == QLatin1String("false");
        const QString kind = jsonText(json, QStringLiteral("kind"));
        // Only a refusal that carries a kind and was asked with -e is run again without -e, in the
        // other language the "messages in Japanese" row shows; the kind must come back the same.
        if (kind != QLatin1String("null") && (exitCode == 1 || exitCode == 2)
            && args.contains(QStringLiteral("-e"))) {
            QStringList translated = args;
            translated.removeAll(QStringLiteral("-e"));
            const Run again = quillfen(translated);
            QCOMPARE(again.exitCode, exitCode);
            QCOMPARE(jsonText(QJsonDocument::fromJson(again.out.toUtf8()), QStringLiteral("kind")),
                     kind);
        }
    } else {
        // Anchored, so the pattern must cover all of standard output, and
        // DotMatchesEverythingOption lets ".*" run across lines.
        const QRegularExpression printed(
            QRegularExpression::anchoredPattern(substituted(out, true)),
            QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(printed.match(run.out).hasMatch(), qPrintable(run.out));
    }
    // Not anchored: it may match anywhere in standard error.
    const QRegularExpression said(substituted(err, true),
                                  QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(said.match(run.err).hasMatch(), qPrintable(run.err));
    // An empty pattern matches any text, so an empty err column is checked here instead as
    // "nothing at all on standard error".
    if (err.isEmpty())
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Expanded so that DATED rows compare with today's name.
    QCOMPARE(this->linkedTo(), substituted(linkedTo, false));
    // A refusal, a dry run or an answer of "changed": false changes nothing,
    // not even a hidden name or the history.
    if (unchanged) {
        QCOMPARE(dir->entries(), entriesBefore);
        QCOMPARE(this->linkedTo(), linkedBefore);
        QCOMPARE(history(), historyBefore);
    }
    // No content is lost, whatever was asked: only a clean-up moves some of
    // it, to the trash.
    QStringList after;
    // What the folder holds now, by content only; a rename or a set-aside keeps the content and
    // passes.
    for (const QString &name : dir->entries())
        after << QString::fromUtf8(dir->read(name));
    const QDir trash(work->filePath(QStringLiteral("data/Trash/files")));
    // Only a real clean-up may have moved content away, so only then does the trash count as a
    // place where content may be found.
    if ((arguments.contains(QLatin1String("--prune"))
         || arguments.contains(QLatin1String("--trash"))
         || arguments.contains(QLatin1String("--apply")))
        && !arguments.contains(QLatin1String("--dry-run"))) {
        for (const QString &name : trash.entryList(QDir::Files))
            after << QString::fromUtf8(VersionDir::readFile(trash.filePath(name)));
    }
    // Each content from before the run must be found once more somewhere; no rule ties it to its
    // old name.
    for (const QString &content : qAsConst(contents))
        QVERIFY2(after.contains(content), qPrintable(content));
    // The trash claims nothing that it does not hold, but for a claim left
    // on purpose.
    const QDir info(work->filePath(QStringLiteral("data/Trash/info")));
    // The info half must hold no claim whose file is absent from files: "app-2.exe.trashinfo"
    // needs files/app-2.exe; the one exception is the claim the "orphan claim" step left on
    // purpose.
    for (const QString &name : info.entryList(QDir::Files))
        QVERIFY2(trash.exists(name.chopped(int(qstrlen(".trashinfo"))))
                     || (earlier.contains(QStringLiteral("orphan claim"))
                         && name == QLatin1String("gone.exe.trashinfo")),
                 qPrintable(name));
}

// A pick in the window and a step back from the command line, and back
// again from the window: one history.
void TestCommandLine::isoTime_asQDateTimeWritesIt_data()
{
    // Millisecond counts since the epoch at the edges of ISO dates: just before the epoch, a leap
    // day, the last instant of year 9999, year 10000 and before year 1.
    QTest::addColumn<qint64>("msecs");
    QTest::newRow("a millisecond before it") << qint64(-1);
    QTest::newRow("a leap day") << qint64(951782400123);
    QTest::newRow("the last of year 9999") << qint64(253402300799999);
    QTest::newRow("year 10000") << qint64(253402300800000);
    QTest::newRow("before year 1") << qint64(-62135596800001);
}

void TestCommandLine::isoTime_asQDateTimeWritesIt()
{
    QFETCH(qint64, msecs);
    // Byte for byte what Qt writes for the same instant in UTC with milliseconds, whatever form Qt
    // gives to years outside four digits.
    QCOMPARE(CommandRunner::isoTime(msecs),
             QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1());
}

void TestCommandLine::windowAndCommandLine_shareOneHistory()
{
    // The window and the command line work on this same folder, so each must see the other's
    // changes.
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    // Reset before reading this row's configuration and again at the end, so no other test finds
    // it loaded.
    config = ConfigStore();
    config.readFile(work->filePath(QStringLiteral("config.cfg")));
    Body body;
    body.show();
    auto *previous = body.findChild<QAction *>(QStringLiteral("actionPrevious"));
    // Nothing has been changed yet, so there is nothing to step back to.
    QVERIFY(!previous->isEnabled());
    // A pick in the window moves the link to app-3.exe and must enable Back; settle lets the
    // window finish the change before the check.
    RowDriver::clickSelect(RowDriver::rowNamed(&body, QStringLiteral("app-3.exe")));
    RowDriver::settle();
    QCOMPARE(linkedTo(), QStringLiteral("app-3.exe"));
    QVERIFY(previous->isEnabled());

    // The binary goes back from the window's pick, so it read the history line the window wrote.
    const Run run = quillfen({QStringLiteral("--previous"), QStringLiteral("app.exe")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(linkedTo(), QStringLiteral("app-1.exe"));
    // The window now steps back from the command line's change, to app-3.exe, and checks that row.
    previous->trigger();
    RowDriver::settle();
    QCOMPARE(linkedTo(), QStringLiteral("app-3.exe"));
    QVERIFY(
        RowDriver::select(RowDriver::rowNamed(&body, QStringLiteral("app-3.exe")))->isChecked());
    // Three lines in all: the window's pick, the command line's step back and the window's step
    // back.
    QCOMPARE(quillfen({QStringLiteral("--history")}).out.count(QLatin1Char('\n')), 3);
    config = ConfigStore();
}

// Two command lines at once, as two terminals or a script and a timer would
// run them: one clears out all but the newest version again and again while
// the other switches the link between two older ones. Whoever runs first,
// the link never leads nowhere and no version is lost.
void TestCommandLine::pruneAgainstSet_linkNeverDanglesNoVersionLost()
{
    // Starts on the oldest version, which the pruning loop's keep of 1 would otherwise move.
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    const QString trash = work->filePath(QStringLiteral("data/Trash"));
    // For four seconds one process picks app-1.exe and app-2.exe in turn,
    // another clears out all but the newest and puts back what it moved.
    QProcess race;
    race.setProcessEnvironment(environment());
    race.setWorkingDirectory(work->path());
    // The background loop sets app-1.exe and app-2.exe in turn; the foreground loop prunes to one,
    // moves each trashed file back into the folder with mv -n, which never overwrites, and drops
    // the trash's records.
    race.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("end=$(($(date +%s) + 4)); alive() { [ $(date +%s) -lt $end ]; }\n"
                               "while alive; do for v in 1 2; do \"$1\" -e --set app.exe "
                               "app-$v.exe; done; done >/dev/null 2>&1 &\n"
                               "while alive; do \"$1\" -e --prune app.exe 1; mv -n \"$3\"/files/* "
                               "\"$2\"; rm -f \"$3\"/info/*; done >/dev/null 2>&1; wait"),
                QStringLiteral("sh"), qEnvironmentVariable("QUILLFEN_BINARY"), dir->path(), trash});
    QVERIFY(race.waitForStarted());
    // Opening follows the link in one step, as a program started through it
    // would: reading its target and then looking there would race.
    QFile through(dir->path(QStringLiteral("app.exe")));
    int samples = 0;
    int dangling = 0;
    // Polls without waiting, so the opens run as fast as the loop can go while the race lasts.
    while (!race.waitForFinished(0)) {
        ++samples;
        dangling += !through.open(QIODevice::ReadOnly);
        through.close();
    }
    // More than a thousand opens make the check mean something; not one of them may find the link
    // leading nowhere.
    QVERIFY2(samples > 1000 && dangling == 0,
             qPrintable(QStringLiteral("%1 of %2").arg(dangling).arg(samples)));
    // A version may sit in the trash if the last prune ran after the last move back, but it must
    // be in one of the two places.
    for (const char *version : {"1", "2", "3"}) {
        const QString name = QStringLiteral("app-%1.exe").arg(QLatin1String(version));
        QVERIFY2(QFileInfo::exists(dir->path(name)) || QFileInfo::exists(trash + "/files/" + name),
                 qPrintable(name));
    }
}

// A long copy holds no lock: a --set from another shell meanwhile is done
// at once, and the add then publishes its version all the same.
QProcess *TestCommandLine::startQuillfen(const QStringList &arguments, QObject *parent)
{
    // Owned by parent when one is given; the callers that pass nullptr hold it in a scoped
    // pointer.
    auto *process = new QProcess(parent);
    QProcessEnvironment environment = this->environment();
    // The working directory is WORK, so config.cfg there is found and a relative "-c missing.cfg"
    // is read as WORK/missing.cfg.
    process->setWorkingDirectory(work->path());
    QString program = qEnvironmentVariable("QUILLFEN_BINARY");
    QStringList words = arguments;
    // Words between "strace" and "--" are strace's own options. Example: strace -e
    // inject=link:error=EIO -- -e --to-link app.exe becomes strace -e inject=link:error=EIO -f -o
    // /dev/null BINARY -e --to-link app.exe, so children are traced and the trace itself is thrown
    // away.
    if (words.value(0) == QLatin1String("strace")) {
        const int end = words.indexOf(QStringLiteral("--"));
        words = words.mid(1, end - 1)
            + QStringList {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                           program}
            + words.mid(end + 1);
        program = QStringLiteral("strace");
        // The leak checker cannot work under a tracer.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                               + QStringLiteral(":detect_leaks=0"));
    }
    // script -qec runs one shell command on a new pseudo-terminal, returns its exit status and
    // writes no typescript, as /dev/null takes it; each word is put in single quotes so its blanks
    // and characters reach the binary as typed.
    if (words.value(0) == QLatin1String("tty")) {
        // On a terminal, as a user types it: script(1) gives it a pty, and
        // what the terminal shows (both outputs) comes back as output.
        QStringList quoted {program};
        for (const QString &word : words.mid(1))
            quoted << QLatin1Char('\'') + word + QLatin1Char('\'');
        words = QStringList {QStringLiteral("-qec"), quoted.join(QLatin1Char(' ')),
                             QStringLiteral("/dev/null")};
        program = QStringLiteral("script");
    }
    process->setProcessEnvironment(environment);
    process->start(program, words);
    return process;
}

// Reads every /proc/<pid>/fd entry of every other process and compares the path each descriptor
// leads to with path, so path must be written as the kernel shows it, absolute.
bool TestCommandLine::isOpenAnywhere(const QString &path)
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    // Entries of /proc that are not processes have no fd folder, and processes whose descriptors
    // cannot be read list nothing, so both are passed over.
    for (const QString &process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (process == self)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(process));
        for (const QString &fd :
             fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) == path)
                return true;
        }
    }
    return false;
}

// The folder's lock is held only to check and publish: a --set at any
// moment of a long add is done at once, even where every read of the add
// is slowed (by 20 ms each: a second and more for its 64 MiB).
void TestCommandLine::setDuringALongAdd_isNotKeptWaiting()
{
    // Every read of the add is slowed through strace, so without it the add would be too short to
    // overlap.
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed");
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    // 64 MiB of 'b', so the slowed add lasts more than a second, as the comment above says.
    const QString big
        = VersionDir::write(work->filePath(QStringLiteral("big.bin")), QByteArray(64 << 20, 'b'));
    // delay_enter is in microseconds: 20000 delays each read and pread64 by 20 ms before it runs.
    QScopedPointer<QProcess> add(startQuillfen({"strace", "-e", "trace=read,pread64", "-e",
                                                "inject=read,pread64:delay_enter=20000", "--", "-e",
                                                "--add", "app.exe", big},
                                               nullptr));
    QVERIFY(add->waitForStarted());
    int sets = 0;
    // Polls the add every millisecond and runs one --set per turn, alternating app-2.exe and
    // app-1.exe.
    for (; !add->waitForFinished(1); ++sets) {
        QElapsedTimer took;
        took.start();
        const Run set
            = quillfen({"-e", "--set", "app.exe",
                        sets % 2 ? QStringLiteral("app-1.exe") : QStringLiteral("app-2.exe")});
        QVERIFY2(set.exitCode == 0, qPrintable(set.err));
        // Well under the 5 s another Quillfen's lock would keep it waiting.
        QVERIFY2(took.elapsed() < 4000, qPrintable(QString::number(took.elapsed())));
    }
    // At least three sets ran while the add was still going, so the sets above really overlapped
    // it.
    QVERIFY2(sets > 2, qPrintable(QString::number(sets)));
    QCOMPARE(add->exitCode(), 0);
    // The add still finished and published its whole content under today's name despite the sets.
    QCOMPARE(dir->read(dated()), QByteArray(64 << 20, 'b'));
}

// A version swapped for another file (or a pipe) while Quillfen checks it:
// nothing but the content checked is run or linked, and nothing waits.
void TestCommandLine::swapWhileChecked_neverUsesWhatWasNotChecked_data()
{
    // The exit status column is checked only where it is 0 or more; -1 accepts either a run of the
    // checked content or a refusal.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("swapped"); // the version swapped once app-4.exe is open
    QTest::addColumn<QString>("with"); // "program", "pipe", or "link" to a file elsewhere
    QTest::addColumn<int>("exitCode"); // -1: run whole, or refused
    QTest::newRow("run") << QStringList {"--run", "app.exe", "app-4.exe"} << "app-4.exe"
                         << "program" << -1;
    QTest::newRow("set") << QStringList {"--set", "app.exe", "app-4.exe"} << "app-4.exe"
                         << "program" << 1;
    // Expects 3: some versions are recorded before the pipe at app-1.exe stops the rest.
    QTest::newRow("record, a pipe in an older version's place")
        << QStringList {"--record", "app.exe"} << "app-1.exe"
        << "pipe" << 3;
    // Another user's folder, where root records: a link planted at the
    // state's name never makes root write through it.
    QTest::newRow("record, a link planted at the folder's state")
        << QStringList {"--record", "app.exe", "app-4.exe"} << ".quillfen-state"
        << "link" << 1;
}

void TestCommandLine::swapWhileChecked_neverUsesWhatWasNotChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, swapped);
    QFETCH(QString, with);
    QFETCH(int, exitCode);
    // The link starts on app-3.exe, so a use of app-4.exe would show as a change of the link.
    dir->link(QStringLiteral("app-3.exe"), QStringLiteral("app.exe"));
    // Run as root, the folder is handed to another user and group, making it the other user's
    // folder that the last row describes.
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(dir->path()).constData(), 65534, 65534), 0);
    // Long enough to hash that the swap comes while it is read.
    const QString version = VersionDir::write(dir->path(QStringLiteral("app-4.exe")),
                                              "#!/bin/sh\necho checked\nexit 0\n#"
                                                  + QByteArray(128 << 20, '#') + '\n');
    QVERIFY(QFile::setPermissions(version, QFile::permissions(version) | QFileDevice::ExeOwner));
    // For the "program" rows the version is recorded first, so --run and --set must hash it again
    // before use.
    if (with == QLatin1String("program")) {
        QCOMPARE(quillfen({"--record", "app.exe", "app-4.exe"}).exitCode, 0);
        // A new time, the same content: it is hashed again when used.
        QFile file(version);
        QVERIFY(file.open(QIODevice::ReadWrite)
                && file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                    QFileDevice::FileModificationTime));
        file.close();
    }
    // What is swapped in for the "program" rows; it prints "unchecked", which must never appear.
    const QString other = VersionDir::write(work->filePath(QStringLiteral("other.exe")),
                                            "#!/bin/sh\necho unchecked\nexit 0\n");
    QVERIFY(QFile::setPermissions(other, QFile::permissions(other) | QFileDevice::ExeOwner));
    // Each read of the hash slowed, so that the swap surely comes meanwhile.
    QScopedPointer<QProcess> process(
        startQuillfen(QStringList {"strace", "-e", "trace=pread64", "-e",
                                   "inject=pread64:delay_enter=20000", "--", "-e"}
                          + arguments,
                      nullptr));
    QElapsedTimer waited;
    waited.start();
    // Swaps only once some process has app-4.exe open, or once the binary has ended or 20 s have
    // passed, whichever comes first.
    while (!isOpenAnywhere(version) && process->state() != QProcess::NotRunning
           && waited.elapsed() < 20000)
        QThread::yieldCurrentThread();
    const QByteArray target = QFile::encodeName(dir->path(swapped));
    // Mode 0600: a file only its owner can read, so a write or a change of mode through the
    // planted link would show.
    const QString outside
        = VersionDir::write(work->filePath(QStringLiteral("root-only")), "root's");
    QVERIFY(QFile::setPermissions(outside, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ::unlink(target.constData());
    if (with == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(target.constData(), 0755), 0);
    else if (with == QLatin1String("link"))
        QVERIFY(QFile::link(outside, dir->path(swapped)));
    else
        QCOMPARE(::rename(QFile::encodeName(other).constData(), target.constData()), 0);
    // A pipe opened for reading would wait for a writer forever, so finishing in 30 s shows
    // nothing opened the swapped-in entry that way.
    QVERIFY2(process->waitForFinished(30000), "it waits on what was swapped in");
    // The outside file keeps its content and stays unreadable to group and others, so nothing was
    // written or changed through the link.
    QCOMPARE(VersionDir::readFile(outside), QByteArray("root's"));
    QVERIFY(!(QFile::permissions(outside) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    const QString out = QString::fromUtf8(process->readAllStandardOutput());
    const QString err = QString::fromUtf8(process->readAllStandardError());
    QVERIFY2(!out.contains(QStringLiteral("unchecked")), qPrintable(out + err));
    // Whatever happened, app.exe was not pointed at the name whose content changed.
    QVERIFY2(dir->linkTarget(QStringLiteral("app.exe")) != swapped, qPrintable(err));
    if (exitCode >= 0)
        QCOMPARE(process->exitCode(), exitCode);
    // Run, it is the content checked; refused, it says which.
    QVERIFY2(process->exitCode() == 0 ? out == QLatin1String("checked\n") : err.contains(swapped),
             qPrintable(out + err));
}

// A run renews the stamp of a version checked again while another Quillfen
// marks versions as kept: both under the folder's lock, so no mark is lost.
void TestCommandLine::runRacingKeep_losesNoMark()
{
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    // Thirty extra versions, app-10.exe to app-39.exe, each to be marked kept by its own process.
    const int marks = 30;
    for (int i = 0; i < marks; ++i)
        dir->add(QStringLiteral("app-%1.exe").arg(10 + i), QByteArray::number(i));
    // Only app-2.exe is recorded, so every --run below checks that one version again.
    QCOMPARE(quillfen({"--record", "app.exe", "app-2.exe"}).exitCode, 0);
    QFile touched(dir->path(QStringLiteral("app-2.exe")));
    QVERIFY(touched.open(QIODevice::ReadWrite));
    for (int i = 0; i < marks; ++i) {
        // Each round moves the time one second further, so the run sees a new time and must hash
        // app-2.exe and renew its stamp in the state.
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(i + 1),
                                    QFileDevice::FileModificationTime));
        // Owns both processes of the round and deletes them when the round ends.
        QObject owner;
        QProcess *run = startQuillfen({"--run", "app.exe", "app-2.exe"}, &owner);
        QProcess *keep = startQuillfen(
            {"--keep", "app.exe", QStringLiteral("app-%1.exe").arg(10 + i)}, &owner);
        QVERIFY(run->waitForFinished(30000) && keep->waitForFinished(30000));
        QCOMPARE(keep->exitCode(), 0);
    }
    const Run list = quillfen({"--json", "--list", "app.exe"});
    // Thirty marks, one per round: a write by --run from a state read before a --keep landed would
    // drop that mark.
    QCOMPARE(list.out.count(QStringLiteral("\"kept\":true")), marks);
}

void TestCommandLine::exportImport_roundTrip_data()
{
    // Each step is one command line for the first folder, split at blanks.
    QTest::addColumn<QStringList>("steps"); // on the first folder
    QTest::addColumn<QStringList>("missing"); // versions the second folder lacks
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("exported"); // the second folder's, afterwards
    const QString keep = QStringLiteral("--keep app.exe app-3.exe");
    // Held on app-2.exe with app-3.exe kept: the second folder ends the same.
    QTest::newRow("held, one kept")
        << QStringList {QStringLiteral("--set app.exe app-2.exe"), keep} << QStringList()
        << QStringList() << 0 << "app-2.exe false [app-3.exe]";
    QTest::newRow("following") << QStringList {QStringLiteral("--follow app.exe")} << QStringList()
                               << QStringList() << 0 << "app-3.exe true []";
    // The second folder lacks the kept app-3.exe: status 3, the other mark still taken, the link
    // left on app-1.exe.
    QTest::newRow("a kept version missing")
        << QStringList {keep, QStringLiteral("--keep app.exe app-2.exe")}
        << QStringList {QStringLiteral("app-3.exe")} << QStringList() << 3
        << "app-1.exe false [app-2.exe]";
    // The second folder lacks the very version to link: status 1, nothing changed.
    QTest::newRow("the version missing, nothing else")
        << QStringList {QStringLiteral("--set app.exe app-3.exe")}
        << QStringList {QStringLiteral("app-3.exe")} << QStringList() << 1 << "app-1.exe false []";
    // A dry run of the import leaves the second folder as it started.
    QTest::newRow("dry run") << QStringList {QStringLiteral("--set app.exe app-2.exe"), keep}
                             << QStringList() << QStringList {QStringLiteral("--dry-run")} << 0
                             << "app-1.exe false []";
}

void TestCommandLine::exportImport_roundTrip()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, exported);
    // The other host's folder: the same builds, its link on the oldest.
    VersionDir other;
    for (const char *version : {"1", "2", "3"}) {
        const QString name = QStringLiteral("app-%1.exe").arg(QLatin1String(version));
        if (!missing.contains(name))
            other.add(name, version);
    }
    other.link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    // Both folders are backdated before the steps, the same preparation the "settled" step gives
    // the table's follow rows.
    dir->backdate();
    other.backdate();
    for (const QString &step : qAsConst(steps))
        QCOMPARE(quillfen(step.split(QLatin1Char(' '))).exitCode, 0);
    const Run out = quillfen({QStringLiteral("--export"), dir->path(QStringLiteral("app.exe"))});
    QCOMPARE(out.exitCode, 0);
    // Applied on another host, where the folder is the other one.
    VersionDir::write(work->filePath(QStringLiteral("state.json")),
                      QString(out.out)
                          .replace(QStringLiteral("\"folder\":\"%1\"").arg(dir->path()),
                                   QStringLiteral("\"folder\":\"%1\"").arg(other.path()))
                          .toUtf8());
    // Readable by everyone who can read the folder, whatever the umask.
    const mode_t umask = ::umask(077);
    const Run in = quillfen(QStringList {QStringLiteral("-e"), QStringLiteral("--import"),
                                         work->filePath(QStringLiteral("state.json"))}
                            + options);
    ::umask(umask);
    QVERIFY2(in.exitCode == exitCode, qPrintable(in.err));
    const QJsonDocument back = QJsonDocument::fromJson(
        quillfen({QStringLiteral("--export"), other.path(QStringLiteral("app.exe"))}).out.toUtf8());
    // Version, follows and kept, joined by blanks, read back from the second folder's own export.
    QCOMPARE(QStringList({jsonText(back, QStringLiteral("targets.0.version")),
                          jsonText(back, QStringLiteral("targets.0.follows")),
                          jsonText(back, QStringLiteral("targets.0.kept"))})
                 .join(QLatin1Char(' ')),
             exported);
    const QFileInfo state(other.path(QStringLiteral(".quillfen-state")));
    // Checked only when the import wrote a state; a dry run or a refused import may write none.
    if (state.exists())
        QVERIFY(state.permissions() & QFileDevice::ReadOther);
}

void TestCommandLine::watch_followsOnlyWholeBuilds_data()
{
    // Writes a 200 MB build to "$1"; "$0" is the mapping writer.
    QTest::addColumn<QString>("writer");
    // Fifty chunks of 4194304 bytes of 'x', 209715200 bytes in all, with a 1.5 s pause after the
    // 25th and the file open for the whole loop.
    QTest::newRow("copied in slowly, a pause half-way, open all the while")
        << "for i in $(seq 50); do head -c 4194304 /dev/zero | tr '\\0' x; [ $i = 25 ] && "
           "sleep 1.5 || sleep 0.02; done > \"$1\"";
    // As a linker may: mapped, the descriptor closed at once, written
    // through the mapping.
    QTest::newRow("written through a shared mapping, a pause half-way")
        << "{ sleep 1.5; echo; echo; } | \"$0\" shared \"$1\" 209715200";
}

void TestCommandLine::watch_followsOnlyWholeBuilds()
{
    QFETCH(QString, writer);
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    dir->backdate();
    // With the fixture's three versions settled, the link first follows app-3.exe, so only
    // app-4.exe is new for the watch.
    QCOMPARE(quillfen({QStringLiteral("--follow"), dir->path(QStringLiteral("app.exe"))}).out,
             QStringLiteral("app-3.exe\n"));
    QProcess watch;
    watch.setProcessEnvironment(environment());
    // No working directory is set: the link is named by its full path and needs no configuration.
    watch.start(qEnvironmentVariable("QUILLFEN_BINARY"),
                {QStringLiteral("--watch"), QStringLiteral("--json"),
                 dir->path(QStringLiteral("app.exe"))});
    QVERIFY(watch.waitForStarted());
    QProcess build;
    build.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), writer, qEnvironmentVariable("QUILLFEN_MAPWRITER"),
                 dir->path(QStringLiteral("app-4.exe"))});
    QVERIFY(build.waitForStarted());
    // Whole: as long as it will be, its last byte written.
    const auto whole = [&] {
        QFile file(dir->path(QStringLiteral("app-4.exe")));
        char last = 0;
        return file.open(QIODevice::ReadOnly) && file.size() == qint64(50) * 4194304
            && file.seek(file.size() - 1) && file.getChar(&last) && last == 'x';
    };
    // While the build is still being written, any moment the link leads to app-4.exe, that file
    // must already be whole.
    while (!build.waitForFinished(5)) {
        if (dir->linkTarget(QStringLiteral("app.exe")) == QLatin1String("app-4.exe"))
            QVERIFY(whole());
    }
    QCOMPARE(build.exitCode(), 0);
    QElapsedTimer written;
    written.start();
    // After the last write the link must reach app-4.exe within 10 s; the time it took is printed.
    QTRY_COMPARE_WITH_TIMEOUT(dir->linkTarget(QStringLiteral("app.exe")),
                              QStringLiteral("app-4.exe"), 10000);
    qInfo("--watch followed the new build %lld ms after its last write", written.elapsed());
    // SIGTERM ends it at once and cleanly; one line per change.
    watch.terminate();
    QVERIFY(watch.waitForFinished(5000));
    QVERIFY(watch.exitStatus() == QProcess::NormalExit && watch.exitCode() == 0);
    // Exactly one line: the one change from app-3.exe to app-4.exe, with its keys in the
    // alphabetical order QJsonObject writes them.
    QCOMPARE(
        QString::fromUtf8(watch.readAllStandardOutput()),
        substituted(R"({"after":"app-4.exe","before":"app-3.exe","link":"DIR/app.exe"})", false)
            + QLatin1Char('\n'));
}

void TestCommandLine::watch_folderMadeAgain_data()
{
    // Done to the folder while --watch follows app.exe there: "remove" the
    // folder, move it "aside", "mkdir" it again, bring its "state" back as it
    // was, "add" a version, await the link leading "until" a version, or run
    // quillfen. The last version comes once the watch has looked at the new
    // folder: only its own events tell it.
    QTest::addColumn<QString>("steps");
    // The folder is removed and made again, its old state written back, then versions come.
    QTest::newRow("removed, made again with its state")
        << "remove; mkdir; state; add app-5.exe; until app-5.exe; add app-6.exe";
    // No state is brought back; --follow is run again in the new folder instead.
    QTest::newRow("removed, made again and followed anew")
        << "remove; mkdir; add app-5.exe; -e --follow app.exe; until app-5.exe; add app-6.exe";
    // The folder is renamed aside rather than removed, so the old one still exists elsewhere.
    QTest::newRow("moved aside, another made in its place")
        << "aside; mkdir; state; add app-5.exe; until app-5.exe; add app-6.exe";
}

void TestCommandLine::watch_folderMadeAgain()
{
    QFETCH(QString, steps);
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    dir->backdate();
    QCOMPARE(quillfen({QStringLiteral("-e"), QStringLiteral("--follow"), QStringLiteral("app.exe")})
                 .exitCode,
             0);
    // The state the follow just wrote, kept so that a "state" step can put it back unchanged.
    const QByteArray state = dir->read(QStringLiteral(".quillfen-state"));
    QScopedPointer<QProcess> watching(
        startQuillfen({QStringLiteral("--watch"), dir->path(QStringLiteral("app.exe"))}, nullptr));
    QProcess &watch = *watching;
    QVERIFY(watch.waitForStarted());
    const auto linked = [&] { return dir->linkTarget(QStringLiteral("app.exe")); };
    // Once it follows a new version, it watches.
    dir->add(QStringLiteral("app-4.exe"), "4");
    QTRY_COMPARE(linked(), QStringLiteral("app-4.exe"));
    // DIR with ".old" appended, a sibling of the folder; the guard removes it at the end of the
    // row whether or not a step made it.
    const QString aside = dir->path() + QStringLiteral(".old");
    const auto removeAside = qScopeGuard([&] { QDir(aside).removeRecursively(); });
    for (const QString &step : steps.split(QStringLiteral("; "))) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (step == QLatin1String("remove"))
            // The watching Quillfen may write into it meanwhile: tried again.
            QTRY_VERIFY(QDir(dir->path()).removeRecursively());
        else if (step == QLatin1String("aside"))
            QVERIFY(QDir().rename(dir->path(), aside));
        else if (step == QLatin1String("mkdir"))
            QVERIFY(QDir().mkdir(dir->path()));
        else if (step == QLatin1String("state"))
            VersionDir::write(dir->path(QStringLiteral(".quillfen-state")), state);
        else if (words.first() == QLatin1String("add"))
            dir->add(words.at(1), words.at(1).toUtf8());
        else if (words.first() == QLatin1String("until"))
            QTRY_COMPARE(linked(), words.at(1));
        else
            QCOMPARE(quillfen(words).exitCode, 0);
    }
    QElapsedTimer made;
    made.start();
    // Far less than the poll's 30 s, with room for a loaded machine.
    QTRY_COMPARE_WITH_TIMEOUT(linked(), QStringLiteral("app-6.exe"), 10000);
    qInfo("--watch followed in the folder made again %lld ms after the new version came",
          made.elapsed());
    // What was moved aside is left as it was.
    const QString asideLink = QFileInfo(aside + QStringLiteral("/app.exe")).symLinkTarget();
    QVERIFY(!QFileInfo::exists(aside) || asideLink == aside + QStringLiteral("/app-4.exe"));
    // SIGTERM must end the watch with a normal exit and status 0.
    watch.terminate();
    QVERIFY(watch.waitForFinished(5000));
    QVERIFY(watch.exitStatus() == QProcess::NormalExit && watch.exitCode() == 0);
}

void TestCommandLine::run_passesEverythingThrough_data()
{
    QTest::addColumn<QString>("program"); // the version's shell text
    QTest::addColumn<QStringList>("arguments"); // after the version
    QTest::addColumn<QString>("out"); // what a shell running it prints
    QTest::addColumn<QString>("linkedTo");
    // Prints each argument followed by '|', reads one input line, echoes it and exits with 7.
    const QString echo = QStringLiteral("printf '%s|' \"$@\"; read line; echo \"$line\"; exit 7");
    // "--" ends the binary's own options and is not passed on; "--json" then reaches the version,
    // "a b" stays one argument and "$(x)" is never expanded.
    QTest::newRow("arguments, input, output and status")
        << echo << QStringList {"--", "--json", "a b", "$(x)"}
        << "--json|a b|$(x)|typed\nstatus 7\n"
        << "app-1.exe";
    // A signal that ends it is told as a shell tells it: 128 + 15.
    QTest::newRow("a signal") << "kill -TERM $$" << QStringList() << "status 143\n"
                              << "app-1.exe";
    QTest::newRow("another version than the one in use")
        << "echo ran; exit 0" << QStringList() << "ran\nstatus 0\n"
        << "app-1.exe";
    // CHANGED and LINK are markers, not programs: the test replaces the content or the file itself
    // before the run, and status 1 or 2 means nothing ran.
    QTest::newRow("a version changed since it was recorded")
        << "CHANGED" << QStringList() << "status 1\n"
        << "app-1.exe";
    QTest::newRow("another link") << "LINK" << QStringList() << "status 2\n"
                                  << "app-1.exe";
}

void TestCommandLine::run_passesEverythingThrough()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QString, linkedTo);
    dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    const QString version = dir->path(QStringLiteral("app-4.exe"));
    // app-4.exe is a shell script with the row's text, never the version in use, since the link
    // stays on app-1.exe.
    VersionDir::write(version, "#!/bin/sh\n" + program.toUtf8() + '\n');
    QVERIFY(QFile::setPermissions(version, QFile::permissions(version) | QFileDevice::ExeOwner));
    // Recorded with the marker text, then rewritten with other content, so its hash no longer
    // matches.
    if (program == QLatin1String("CHANGED")) {
        QCOMPARE(quillfen({QStringLiteral("--record"), QStringLiteral("app.exe")}).exitCode, 0);
        VersionDir::write(version, "#!/bin/sh\necho intruder\n");
    } else if (program == QLatin1String("LINK")) {
        // app-4.exe becomes a link to app-2.exe: a name that leads to another file, not a version
        // of its own.
        QVERIFY(QFile::remove(version));
        dir->link(QStringLiteral("app-2.exe"), QStringLiteral("app-4.exe"));
    }
    QProcess shell;
    shell.setProcessEnvironment(environment());
    shell.setWorkingDirectory(work->path());
    // $0 is the binary and "$@" the rest, so the shell runs it and then prints its status as
    // "status N".
    shell.start(QStringLiteral("sh"),
                QStringList {QStringLiteral("-c"),
                             QStringLiteral("\"$0\" \"$@\"; echo \"status $?\""),
                             qEnvironmentVariable("QUILLFEN_BINARY"), QStringLiteral("--run"),
                             QStringLiteral("app.exe"), QStringLiteral("app-4.exe")}
                    + arguments);
    // One line of input, then end of input, so the version's read returns and it does not wait.
    shell.write("typed\n");
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), out);
    QCOMPARE(dir->linkTarget(QStringLiteral("app.exe")), linkedTo);
    // The history is not touched.
    QVERIFY(!QFileInfo::exists(work->filePath(QStringLiteral("state/quillfen/history"))));
}

void TestCommandLine::check_aFailedSwitchGoesBack_data()
{
    // a command first, "settled", or "no link" (and settled)
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("linkedTo");
    QTest::addColumn<int>("changes"); // history lines added
    // --set app.exe app-2.exe --check, to which each row adds the check's command and any options.
    const QStringList set {QStringLiteral("--set"), QStringLiteral("app.exe"),
                           QStringLiteral("app-2.exe"), QStringLiteral("--check")};
    // The last column counts history lines: a passing switch adds one; a failed one adds two, the
    // switch and the way back.
    QTest::newRow("passes") << "" << set + QStringList {"true"} << 0 << ""
                            << "app-2.exe" << 1;
    QTest::newRow("fails") << "" << set + QStringList {"exit 3"} << 1
                           << "exited with status 3: app.exe was pointed back to app-1.exe"
                           << "app-1.exe" << 2;
    // A script reading JSON is told the kind of the failure.
    QTest::newRow("fails, as JSON") << "" << set + QStringList {"false", "--json"} << 1
                                    << "pointed back to app-1.exe" << "app-1.exe" << 2;
    QTest::newRow("hangs past its timeout")
        << "" << set + QStringList {"sleep 3", "--check-timeout", "1"} << 1
        << "did not finish within 1 seconds: app.exe was pointed back to app-1.exe"
        << "app-1.exe" << 2;
    QTest::newRow("sees the link and the version") << ""
                                                   << set
            + QStringList {"test \"$QUILLFEN_LINK\" = DIR/app.exe && test \"$QUILLFEN_VERSION\" = "
                           "DIR/app-2.exe"} << 0 << ""
                                                   << "app-2.exe" << 1;
    // The lock is not held meanwhile: another change stands, and is told.
    QTest::newRow("raced by another set")
        << "" << set + QStringList {"\"$QUILLFEN_BINARY\" --set DIR/app.exe app-3.exe; exit 1"} << 1
        << "changed meanwhile, and leads to app-3.exe now"
        << "app-3.exe" << 2;
    // A dry run runs no check, so the failing command changes nothing and adds no line.
    QTest::newRow("a dry run runs no check")
        << "" << set + QStringList {"exit 1", "--dry-run"} << 0 << ""
        << "app-1.exe" << 0;
    QTest::newRow("previous") << "--set app.exe app-2.exe"
                              << QStringList {"--previous", "app.exe", "--check", "false"} << 1
                              << "pointed back to app-2.exe"
                              << "app-2.exe" << 2;
    QTest::newRow("follow, held afterwards")
        << "settled" << QStringList {"--follow", "app.exe", "--check", "false"} << 1
        << "pointed back to app-1.exe"
        << "app-1.exe" << 2;
    // Status 3: the link made where there was none stays, and only that one line is added.
    QTest::newRow("follow where no link was: the link made stays, held")
        << "no link" << QStringList {"--follow", "app.exe", "--check", "false"} << 3
        << "it led nowhere before"
        << "app-3.exe" << 1;
    // --apply reads WORK/version.json, which every row writes, and which sets app-2.exe.
    const QStringList apply {QStringLiteral("--apply"), QStringLiteral("WORK/version.json"),
                             QStringLiteral("--check")};
    QTest::newRow("apply passes") << "" << apply + QStringList {"true"} << 0 << ""
                                  << "app-2.exe" << 1;
    QTest::newRow("apply fails") << "" << apply + QStringList {"exit 3"} << 1
                                 << "exited with status 3: app.exe was pointed back to app-1.exe"
                                 << "app-1.exe" << 2;
    QTest::newRow("ended at its timeout, not left to run")
        << "" << set + QStringList {"exec sleep 60", "--check-timeout", "1"} << 1
        << "did not finish within 1 seconds"
        << "app-1.exe" << 2;
}

void TestCommandLine::check_aFailedSwitchGoesBack()
{
    QFETCH(QString, earlier);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QString, linkedTo);
    QFETCH(int, changes);
    // "no link" leaves app.exe free; every other row starts from app.exe leading to app-1.exe.
    if (earlier != QLatin1String("no link"))
        dir->link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    // A value that is neither "settled" nor "no link" nor empty is a command line run first, which
    // must succeed.
    if (earlier == QLatin1String("settled") || earlier == QLatin1String("no link"))
        dir->backdate();
    else if (!earlier.isEmpty())
        QCOMPARE(quillfen(earlier.split(QLatin1Char(' '))).exitCode, 0);
    VersionDir::write(work->filePath(QStringLiteral("version.json")),
                      R"({"target": "app.exe", "version": "app-2.exe"})");
    // Counts lines of --history app.exe, one per change of the link.
    const auto historyLines = [&] {
        return quillfen({QStringLiteral("--history"), QStringLiteral("app.exe")})
            .out.count(QLatin1Char('\n'));
    };
    const int before = historyLines();
    // -e always comes first, so the messages match the English err column; placeholders are
    // expanded per argument.
    QStringList args {QStringLiteral("-e")};
    for (const QString &argument : qAsConst(arguments))
        args << substituted(argument, false);
    const Run run = quillfen(args);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    // A plain substring test, not a regex, unlike the table's err column.
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // Nothing but Quillfen's own lines (these checks print nothing): a
    // check still running when it is done with would draw Qt's warning.
    for (const QString &said : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(said.startsWith(QLatin1String("quillfen: ")), qPrintable(run.err));
    QCOMPARE(dir->linkTarget(QStringLiteral("app.exe")), linkedTo);
    // The difference between after and before is the number of changes the run wrote, compared
    // with the changes column.
    QCOMPARE(historyLines() - before, changes);
    // Only the one row that asks for JSON reaches this check; its answer must name the kind
    // check-failed.
    if (args.contains(QStringLiteral("--json")))
        QCOMPARE(jsonText(QJsonDocument::fromJson(run.out.toUtf8()), QStringLiteral("kind")),
                 QStringLiteral("check-failed"));
    // A failed check holds the link: nothing follows the failing build again.
    QVERIFY(!dir->read(QStringLiteral(".quillfen-state")).contains("\"follows\": true"));
}

// Builds the main() that runs every slot; the window test needs a QApplication, which QTEST_MAIN
// provides when the widgets module is linked.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
