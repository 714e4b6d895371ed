/*
 * Runs the quillfen binary named by QUILLFEN_BINARY as a child process and judges its start-up
 * from outside. Which configuration it read shows in which target directory gets an app.exe link,
 * and what it printed is gathered from its standard error. init gives each test a new temporary
 * directory holding the configurations, the target directories and the XDG_CONFIG_HOME handed to
 * the program, so start must come after it. cleanup kills a program still running and prints its
 * output when a test failed. The help and version test starts its own process with no display, and
 * translation builds a Body inside the test instead.
 */
#include "body.h"
#include "startup.h"

#include <QtTest>

// Drives the real quillfen binary: it is started on the offscreen platform in
// a working directory of its own, watched through the disk and its debug
// output, and stopped again.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void debugLog_data();
    void debugLog();
    void configOption_data();
    void configOption();
    void missingConfigName_startsAnyway_data();
    void missingConfigName_startsAnyway();
    void readOnlyWorkingDirectory_startsAnyway();
    void helpAndVersion_needNoDisplayNorConfig_data();
    void helpAndVersion_needNoDisplayNorConfig();
    void translation_data();
    void translation();

private:
    // A directory holding one version of app.exe: the started program makes
    // the link app.exe there when it lists the target, which proves that
    // start-up got as far as the window.
    QString makeTargetDir(const QString &name);
    // Empty when app.exe is missing or is not a symbolic link, which is how the tests tell that a
    // configuration was not read.
    QString linkOf(const QString &targetDir) const;
    void writeText(const QString &path, const QByteArray &text);
    void start(const QStringList &arguments, const QString &workingDir);
    // Waits for the link, then requires the program to be still running.
    void waitForLink(const QString &targetDir);

    // Replaced in init for each test, which deletes the previous temporary directory along with
    // its contents.
    QScopedPointer<QTemporaryDir> dir;
    // One process object serves every test; cleanup stops it between them.
    QProcess process;
    // Everything the program wrote to standard error during the current test.
    QByteArray errors;
    // Qt's logging rules for the started program, where a test reads Qt's
    // own account of what the program did.
    QString loggingRules;
};

void TestStartup::init()
{
    // A fresh directory per test, so the configurations and links of one test never reach the
    // next.
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    errors.clear();
    loggingRules.clear();
}

void TestStartup::cleanup()
{
    // A program still running is killed, with up to 5 seconds to end, before the next test starts
    // its own.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    // The gathered standard error is printed only for a failed test.
    if (QTest::currentTestFailed())
        qWarning("quillfen printed: %s", errors.constData());
}

QString TestStartup::makeTargetDir(const QString &name)
{
    // One version file inside, for the app.exe that the configurations target.
    const QString path = dir->filePath(name);
    QDir().mkpath(path);
    writeText(path + QStringLiteral("/app-20261101-1.exe"), "v1");
    return path;
}

QString TestStartup::linkOf(const QString &targetDir) const
{
    return QFileInfo(targetDir + QStringLiteral("/app.exe")).symLinkTarget();
}

void TestStartup::writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void TestStartup::start(const QStringList &arguments, const QString &workingDir)
{
    // Without the binary the test is skipped rather than failed.
    const QString binary = QString::fromLocal8Bit(qgetenv("QUILLFEN_BINARY"));
    if (binary.isEmpty())
        QSKIP("QUILLFEN_BINARY is not set; run through ctest");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window open with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The user's own configuration folder stays out of the tests.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir->filePath(QStringLiteral("xdg")));
    // QT_LOGGING_RULES is set only when a test asked for Qt's own messages.
    if (!loggingRules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDir);
    // start runs once per test on the same process object, so UniqueConnection keeps a single
    // handler appending to errors.
    connect(
        &process, &QProcess::readyReadStandardError, this,
        [this] { errors += process.readAllStandardError(); }, Qt::UniqueConnection);
    process.start(binary, arguments);
    QVERIFY(process.waitForStarted());
}

void TestStartup::waitForLink(const QString &targetDir)
{
    // Up to 20 seconds for the link; a program that made it and then quit still fails the state
    // check.
    QTRY_VERIFY_WITH_TIMEOUT(!linkOf(targetDir).isEmpty(), 20000);
    QCOMPARE(process.state(), QProcess::Running);
}

void TestStartup::debugLog_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<bool>("emptied");
    // Only the value 1, after the key in any letter case and a space, empties an existing log.log
    // or creates a missing one; a comment may follow.
    QTest::newRow("1 empties") << QByteArray("Debug_to_file 1") << true << true;
    QTest::newRow("1 creates") << QByteArray("debug_TO_file 1 # on") << false << true;
    // Any other value, or the key joined to it by "=", leaves the old log as it is.
    QTest::newRow("2 leaves it") << QByteArray("Debug_to_file 2") << true << false;
    QTest::newRow("0 leaves it") << QByteArray("Debug_to_file 0") << true << false;
    QTest::newRow("word leaves it") << QByteArray("Debug_to_file yes") << true << false;
    QTest::newRow("joined by = leaves it") << QByteArray("Debug_to_file=1") << true << false;
    // With no setting at all, no log is made.
    QTest::newRow("absent does not create") << QByteArray() << false << false;
    // Only the first setting counts, so 0 then 1 leaves the old log untouched.
    QTest::newRow("first of two wins")
        << QByteArray("Debug_to_file 0\nDebug_to_file 1") << true << false;
}

void TestStartup::debugLog()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, logExists);
    QFETCH(bool, emptied);
    const QString targetDir = makeTargetDir(QStringLiteral("versions"));
    // log.log is looked for in the working directory, where config.cfg is read from.
    const QString log = dir->filePath(QStringLiteral("log.log"));
    if (logExists)
        writeText(log, "old entries\n");
    // The configuration holds the row's setting line, then a Target naming the versions directory
    // in quotes.
    writeText(dir->filePath(QStringLiteral("config.cfg")),
              setting + "\nTarget app.exe \"" + targetDir.toUtf8() + "\"\n");

    start({}, dir->path());
    // The link shows start-up reached the window, so the log is checked only after that.
    waitForLink(targetDir);
    if (emptied) {
        QVERIFY(QFileInfo::exists(log));
        QCOMPARE(QFileInfo(log).size(), qint64(0));
    } else if (logExists) {
        // 12 is the length of "old entries\n", so the old content is still there in full.
        QCOMPARE(QFileInfo(log).size(), qint64(12));
    } else {
        QVERIFY(!QFileInfo::exists(log));
    }
}

void TestStartup::configOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("noConfigInWorkingDir");
    // With no arguments, config.cfg in the working directory is read.
    QTest::newRow("default") << QStringList() << "default" << false;
    QTest::newRow("config.cfg wins over the user's") << QStringList() << "default" << false;
    // Without config.cfg, the user's file under XDG_CONFIG_HOME is read.
    QTest::newRow("the user's when there is no config.cfg") << QStringList() << "user" << true;
    QTest::newRow("-c wins over the user's") << QStringList {"-c", "c.cfg"} << "c" << true;
    QTest::newRow("-c") << QStringList {"-c", "c.cfg"} << "c" << false;
    QTest::newRow("-config") << QStringList {"-config", "config2.cfg"} << "config2" << false;
    // -config wins over -c in either order.
    QTest::newRow("-config wins over -c")
        << QStringList {"-c", "c.cfg", "-config", "config2.cfg"} << "config2" << false;
    QTest::newRow("-config wins when first")
        << QStringList {"-config", "config2.cfg", "-c", "c.cfg"} << "config2" << false;
    // Unknown options, even one followed by a word, do not stop -c from being taken.
    QTest::newRow("unknown options ignored")
        << QStringList {"-E", "-x", "y", "-c", "c.cfg"} << "c" << false;
}

void TestStartup::configOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, chosen);
    QFETCH(bool, noConfigInWorkingDir);
    // names and files run in parallel: each configuration targets the directory of the same index.
    const QStringList names {"default", "c", "config2", "user"};
    const QStringList files {"config.cfg", "c.cfg", "config2.cfg", "xdg/quillfen/config.cfg"};
    // start sets XDG_CONFIG_HOME to dir/xdg, so the user's file is xdg/quillfen/config.cfg.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("xdg/quillfen")));
    for (int i = 0; i < names.size(); ++i) {
        const QString targetDir = makeTargetDir(names.at(i));
        // config.cfg, index 0, is left out when the row asks for none in the working directory.
        if (i > 0 || !noConfigInWorkingDir)
            writeText(dir->filePath(files.at(i)),
                      "Target app.exe \"" + targetDir.toUtf8() + "\"\n");
    }
    start(arguments, dir->path());
    waitForLink(dir->filePath(chosen));
    // No other target directory may have a link, which shows only one configuration was read.
    for (const QString &name : names) {
        if (name != chosen)
            QVERIFY2(linkOf(dir->filePath(name)).isEmpty(), qPrintable(name + " was read"));
    }
}

void TestStartup::missingConfigName_startsAnyway_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name");
    // -c as the last argument leaves the name empty.
    QTest::newRow("-c last") << QStringList {"-c"} << "";
    // -e after -c is not taken as its name either.
    QTest::newRow("-c then -e") << QStringList {"-c", "-e"} << "";
    // The working directory holds no config.cfg here, so the message names config.cfg.
    QTest::newRow("config.cfg beside the binary is not looked at") << QStringList() << "config.cfg";
}

void TestStartup::missingConfigName_startsAnyway()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    // Qt tells each window it paints, which it does once the program's event
    // loop runs with the window on the screen.
    loggingRules = QStringLiteral("qt.widgets.painting=true");
    start(arguments, dir->path());
    // The expected message quotes the missing name, which is empty for the rows where -c got none.
    const QByteArray expected = "Can't open config file :  \"" + name.toUtf8() + "\"";
    // Matches Qt's painting log line for a Body widget, which shows the window is up.
    const QRegularExpression windowPainted(QStringLiteral("Syncing QRegion.* of Body\\("));
    // Waits until the window paints or the program ends, up to 20 seconds; the checks below then
    // tell which happened.
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(errors).contains(windowPainted)
                                 || process.state() == QProcess::NotRunning,
                             20000);
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(errors.contains(expected));
    // The message must appear exactly once.
    QCOMPARE(errors.count("Can't open config file"), 1);
}

void TestStartup::readOnlyWorkingDirectory_startsAnyway()
{
    const QString work = dir->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    const QString targetDir = makeTargetDir(QStringLiteral("versions"));
    // Debug_to_file 1 would make log.log in work if the directory could be written.
    writeText(work + QStringLiteral("/config.cfg"),
              "Debug_to_file 1\nTarget app.exe \"" + targetDir.toUtf8() + "\"\n");
    // chattr +i makes work immutable; where that is refused, the test is skipped.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), work}) != 0)
        QSKIP("chattr +i is not supported here, so the directory cannot be made read-only");
    start({}, work);
    waitForLink(targetDir);
    // The flag is cleared before the check, and so that the temporary directory can be removed.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), work});
    // The program started and made its link, yet no log.log appeared in the read-only directory.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/log.log")));
}

void TestStartup::helpAndVersion_needNoDisplayNorConfig_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("printed");
    // A line of the help text; the version row expects the name and QUILLFEN_VERSION, joined at
    // compile time.
    QTest::newRow("--help") << "--help" << QByteArray("  -config FILE         the same; when both");
    QTest::newRow("--version") << "--version" << QByteArray("quillfen " QUILLFEN_VERSION "\n");
}

void TestStartup::helpAndVersion_needNoDisplayNorConfig()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, printed);
    const QString targetDir = makeTargetDir(QStringLiteral("versions"));
    writeText(dir->filePath(QStringLiteral("config.cfg")),
              "Target app.exe \"" + targetDir.toUtf8() + "\"\n");
    QProcess quillfen;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display to reach, opening a window would fail.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    quillfen.setProcessEnvironment(environment);
    quillfen.setWorkingDirectory(dir->path());
    const QString binary = qEnvironmentVariable("QUILLFEN_BINARY");
    if (binary.isEmpty())
        QSKIP("QUILLFEN_BINARY is not set; run through ctest");
    // The option stands between two other arguments.
    quillfen.start(binary, {QStringLiteral("-e"), option, QStringLiteral("-x")});
    // Up to 20 seconds; the program must end by itself with code 0.
    QVERIFY(quillfen.waitForFinished(20000));
    QCOMPARE(quillfen.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quillfen.exitCode(), 0);
    const QByteArray out = quillfen.readAllStandardOutput();
    QVERIFY2(out.contains(printed), out.constData());
    // No link was made in the target directory.
    QVERIFY(linkOf(targetDir).isEmpty()); // the configuration was not read
}

void TestStartup::translation_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("title");
    QTest::newRow("japanese") << true << QStringLiteral("クイルフェン");
    QTest::newRow("-e keeps the source texts") << false << QStringLiteral("Quillfen");
}

void TestStartup::translation()
{
    QFETCH(bool, installed);
    QFETCH(QString, title);
    // Registers the quillfen resources, where the Japanese translation is loaded from.
    Q_INIT_RESOURCE(quillfen);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":tarnwick_ja_JP"),
                            QCoreApplication::applicationDirPath(), QString(), QString()));
    // Only the japanese row installs the translator; the other keeps the source texts.
    if (installed)
        QCoreApplication::installTranslator(&translator);
    Body body;
    QCOMPARE(body.windowTitle(), title);
    // The status bar's messages are translated too: here, that there are no
    // targets.
    const QString status
        = body.findChild<QStatusBar *>(QStringLiteral("statusbar"))->currentMessage();
    // Only the start of the message is compared.
    QVERIFY2(status.startsWith(installed ? QStringLiteral("ターゲットがありません")
                                         : QStringLiteral("No targets")),
             qPrintable(status));
    // These are asked of the translator directly, so they hold in both rows.
    QCOMPARE(translator.translate("ExeFile", "to Link"), QStringLiteral("リンク化"));
    QCOMPARE(translator.translate("ExeFile", "exe file"), QStringLiteral("実行ファイル"));
    // Through QCoreApplication the text is translated only when the translator is installed.
    QCOMPARE(QCoreApplication::translate("ExeFile", "Rename"),
             installed ? QStringLiteral("名前の変更") : QStringLiteral("Rename"));
    // The translator is a local, so it is taken off the application before it goes out of scope.
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
