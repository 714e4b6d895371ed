/*
 * ConfigStore is checked here as a reader of config files and of command-line options, through its
 * lookups and the lists it keeps. Most tests write bytes with writeFile into a fresh numbered
 * file, call readFile on a new store, then compare has, value, option and restsOf with the public
 * lists keys, keyValues, upperKeys, upperValues, allKeys, allValues, allRests and keyRests. The
 * rows show three lookup rules: option and hasOption match a key's exact spelling, value and has
 * match it in any case and take its first line, and restsOf returns the rest of every matching
 * line in order. A file that cannot be opened or is too large must log one debug line and add
 * nothing.
 */
#include "configstore.h"

#include <QtTest>

#include <vector>

class TestConfigStore : public QObject
{
    Q_OBJECT

private slots:
    void readFile_data();
    void readFile();
    void readFile_duplicateKeys();
    void readFile_addsToWhatIsThere();
    void unopenable_reportsAndStaysEmpty_data();
    void unopenable_reportsAndStaysEmpty();
    void readFile_upToOneMebibyte_data();
    void readFile_upToOneMebibyte();
    void binaryFile_doesNotCrash();
    void encodings_findJapaneseDirectory_data();
    void encodings_findJapaneseDirectory();
    void commandLine_data();
    void commandLine();
    void commandLine_anyEncoding();
    void lookups_caseRules();

private:
    QString writeFile(const QByteArray &bytes);
    // Every file the tests write lands in this directory, which QTemporaryDir removes along with
    // the test object.
    QTemporaryDir dir;
    // Only grows, so each writeFile call gets a name no earlier call used.
    int fileCount = 0;
};

// Names run config1.cfg, config2.cfg and so on; a failed or short write stops the whole run with
// qFatal, so no test goes on reading half a file.
QString TestConfigStore::writeFile(const QByteArray &bytes)
{
    const QString name = dir.filePath(QStringLiteral("config%1.cfg").arg(++fileCount));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return name;
}

// Each row: the file's bytes, then "key=value" pairs read back with value()
// ("!key" means has() is false), then the rests of "Target".
void TestConfigStore::readFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("targetRests");
    // entries is the expected length of both allKeys and allRests: one per line that is neither
    // blank nor a comment.
    QTest::addColumn<int>("entries");

    // Even an indented comment holds nothing, so "# Target a b" adds no entry.
    QTest::newRow("only comments and blanks") << QByteArray("# c\n\n   \n\t\t\n  # Target a b\n")
                                              << QStringList {"!Target"} << QStringList() << 0;
    // value() finds the key under another case, and the trailing "# on" is cut off, leaving "1".
    QTest::newRow("debug on, any case, with comment")
        << QByteArray("dEbUg_To_FiLe 1 # on\n") << QStringList {"Debug_to_file=1"} << QStringList()
        << 1;
    // With no blank after it, the whole "Debug_to_file=1" is the key, so Debug_to_file is absent
    // although the line is still one entry.
    QTest::newRow("key=value is one key")
        << QByteArray("Debug_to_file=1\n") << QStringList {"!Debug_to_file"} << QStringList() << 1;
    // Both lines are entries, but value() returns the first one's value.
    QTest::newRow("first duplicate wins") << QByteArray("Debug_to_file 0\nDebug_to_file 1\n")
                                          << QStringList {"Debug_to_file=0"} << QStringList() << 2;
    // "TARGET" and "target" are the same key for restsOf, and the commented line is skipped. Each
    // rest keeps everything after the key, its leading blank or tab too, and value() gives the
    // first word of the first line, "a.exe".
    QTest::newRow("three targets in order")
        << QByteArray("Target a.exe d1\n# Target x y\nTARGET b.exe\td2\ntarget c.exe d3 extra\n")
        << QStringList {"Target=a.exe"}
        << QStringList {" a.exe d1", " b.exe\td2", " c.exe d3 extra"} << 3;
    // Quotes keep the blank inside the value; the word after the closing quote is not part of it.
    QTest::newRow("quoted value with spaces")
        << QByteArray("Path \"C:/my tools/x\" more\n") << QStringList {"Path=C:/my tools/x"}
        << QStringList() << 1;
    // '#' ends the line even between quotes, so the value stops at "C:/a".
    QTest::newRow("hash inside quotes cuts the line")
        << QByteArray("Path \"C:/a#b\"\n") << QStringList {"Path=C:/a"} << QStringList() << 1;
    // A key alone still counts as an entry, with an empty value.
    QTest::newRow("single word") << QByteArray("Lonely\n") << QStringList {"Lonely="}
                                 << QStringList() << 1;
    // A quoted key may hold a blank, and its value may follow the closing quote with no blank
    // between them.
    QTest::newRow("quoted key with spaces")
        << QByteArray("\"my key\"value\n") << QStringList {"my key=value"} << QStringList() << 1;
    // The CR of a CR LF line end belongs to neither the value nor the rest.
    QTest::newRow("CR LF line ends")
        << QByteArray("Target a.exe d1\r\nDebug_to_file 1\r\n")
        << QStringList {"Debug_to_file=1", "Target=a.exe"} << QStringList {" a.exe d1"} << 2;
    // The last line is read even without a line end.
    QTest::newRow("no final line end")
        << QByteArray("Target a b") << QStringList {"Target=a"} << QStringList {" a b"} << 1;
    QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList() << 0;
}

void TestConfigStore::readFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, values);
    QFETCH(QStringList, targetRests);
    QFETCH(int, entries);

    ConfigStore store;
    store.readFile(writeFile(bytes));
    for (const QString &expected : values) {
        if (expected.startsWith(QLatin1Char('!'))) {
            // A leading '!' marks a key that must not be found at all.
            QVERIFY2(!store.has(expected.mid(1)), qPrintable(expected));
            continue;
        }
        // Splitting at the first '=' lets the value itself hold '=': "Path=C:/my tools/x" gives
        // key "Path" and value "C:/my tools/x".
        const int eq = expected.indexOf(QLatin1Char('='));
        const QString key = expected.left(eq);
        QVERIFY2(store.has(key), qPrintable(key));
        // No row expects this default, so a lookup that falls back to it fails the comparison.
        QCOMPARE(store.value(key, QStringLiteral("<default>")), expected.mid(eq + 1));
    }
    // Asked in lower case, restsOf must still find every "Target" line.
    QCOMPARE(store.restsOf(QStringLiteral("target")), targetRests);
    QCOMPARE(store.allKeys.size(), entries);
    // Key and rest lists grow together, one of each per entry.
    QCOMPARE(store.allRests.size(), entries);
}

void TestConfigStore::readFile_duplicateKeys()
{
    ConfigStore store;
    // The four lines spell the key Key, key, Key again and KEY.
    store.readFile(writeFile("Key 1\nkey 2\nKey 3\nKEY 4\n"));
    // keys holds each exact spelling once, at its first appearance, so the second "Key" adds no
    // value and keyValues is "1", "2", "4".
    QCOMPARE(store.keys, (QStringList {"Key", "key", "KEY"}));
    QCOMPARE(store.keyValues, (QStringList {"1", "2", "4"}));
    // upperKeys holds one entry per key whatever its case, taken from the first line: "KEY" with
    // "1".
    QCOMPARE(store.upperKeys, QStringList {"KEY"});
    QCOMPARE(store.upperValues, QStringList {"1"});
    // allValues keeps every line, duplicates included.
    QCOMPARE(store.allValues, (QStringList {"1", "2", "3", "4"}));
    // option() looks only among exact spellings: "key" gives "2", while "kEY" matches none and
    // falls back to the default.
    QCOMPARE(store.option(QStringLiteral("key"), QStringLiteral("d")), QStringLiteral("2"));
    QCOMPARE(store.option(QStringLiteral("kEY"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(!store.hasOption(QStringLiteral("kEy")));
    // value() looks among the case-free keys, so "kEy" gets the first line's "1".
    QCOMPARE(store.value(QStringLiteral("kEy"), QStringLiteral("d")), QStringLiteral("1"));
    QCOMPARE(store.restsOf(QStringLiteral("KeY")), (QStringList {" 1", " 2", " 3", " 4"}));
    QVERIFY(store.restsOf(QStringLiteral("Other")).isEmpty());
}

void TestConfigStore::readFile_addsToWhatIsThere()
{
    ConfigStore store;
    // readFile appends to what add() put there and clears nothing, so the file's rest comes
    // second.
    store.add(QStringLiteral("Target"), QStringLiteral("x"), QStringLiteral(" x y"));
    store.readFile(writeFile("Target a b\n"));
    QCOMPARE(store.restsOf(QStringLiteral("Target")), (QStringList {" x y", " a b"}));
}

void TestConfigStore::unopenable_reportsAndStaysEmpty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty name") << "empty";
    QTest::newRow("directory") << "directory";
    QTest::newRow("endless device") << "device";
    QTest::newRow("too large") << "large";
    QTest::newRow("fifo") << "fifo";
}

// Each kind names a path readFile must refuse; "empty" matches no branch and leaves name empty.
void TestConfigStore::unopenable_reportsAndStaysEmpty()
{
    QFETCH(QString, kind);
    QString name;
    if (kind == QLatin1String("missing")) {
        name = dir.filePath(QStringLiteral("nothing-here.cfg"));
    } else if (kind == QLatin1String("directory")) {
        name = dir.path();
    } else if (kind == QLatin1String("device")) {
        // /dev/zero yields bytes without end, and the store must still refuse it.
        name = QStringLiteral("/dev/zero");
        if (!QFileInfo::exists(name))
            QSKIP("no /dev/zero on this system");
    } else if (kind == QLatin1String("large")) {
        // The file starts with a valid line, so only its size can make it unreadable.
        name = writeFile("Target a b\n");
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // One byte past MaxFileSize; the grown part is filled with zero bytes.
        QVERIFY(file.resize(ConfigStore::MaxFileSize + 1));
    } else if (kind == QLatin1String("fifo")) {
        name = dir.filePath(QStringLiteral("pipe.cfg"));
        // mkfifo runs as an outside program; without it the row is skipped.
        if (QProcess::execute(QStringLiteral("mkfifo"), {name}) != 0)
            QSKIP("mkfifo is not available");
    }
    // The test fails unless readFile logs this debug line with the path in quotes; ignoreMessage
    // also keeps the line out of the output.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Can't open config file :  \"%1\"").arg(name)));
    ConfigStore store;
    store.readFile(name);
    // A refused file leaves both key lists empty.
    QVERIFY(store.allKeys.isEmpty());
    QVERIFY(store.keys.isEmpty());
}

void TestConfigStore::readFile_upToOneMebibyte_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");
    // The limit is inclusive: 1048576 bytes are read, 1048577 are refused.
    QTest::newRow("exactly 1 MiB") << 1024 * 1024 << true;
    QTest::newRow("a byte more") << 1024 * 1024 + 1 << false;
}

void TestConfigStore::readFile_upToOneMebibyte()
{
    QFETCH(int, size);
    QFETCH(bool, read);
    // The Target line and the '#' take 12 bytes, and 'x's fill the rest up to size. For 1048576
    // that is 1048564 'x's, all one comment.
    QByteArray text = "Target a b\n#";
    text += QByteArray(size - text.size(), 'x'); // one long comment
    const QString name = writeFile(text);
    if (!read)
        QTest::ignoreMessage(
            QtDebugMsg, qPrintable(QStringLiteral("Can't open config file :  \"%1\"").arg(name)));
    ConfigStore store;
    // readFile reports FileRead only when it has read the file.
    QCOMPARE(store.readFile(name) == ConfigStore::FileRead, read);
    // A refused file yields no Target rest; a read one yields exactly one.
    QCOMPARE(store.restsOf(QStringLiteral("Target")).size(), read ? 1 : 0);
}

void TestConfigStore::binaryFile_doesNotCrash()
{
    QByteArray bytes;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(42);
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(generator.bounded(256)));
    // A valid line after the random bytes must still be found, whatever those bytes did to the
    // reading.
    bytes.append("\nTarget app.exe dir\n");
    ConfigStore store;
    store.readFile(writeFile(bytes));
    QCOMPARE(store.allKeys.size(), store.allRests.size());
    QVERIFY(store.restsOf(QStringLiteral("Target")).contains(QStringLiteral(" app.exe dir")));
}

void TestConfigStore::encodings_findJapaneseDirectory_data()
{
    QTest::addColumn<QByteArray>("codecName");
    QTest::addColumn<QByteArray>("bom");
    QTest::newRow("utf-8") << QByteArray("UTF-8") << QByteArray();
    QTest::newRow("utf-8 with bom") << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("shift-jis") << QByteArray("Shift-JIS") << QByteArray();
    QTest::newRow("utf-16le with bom") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE");
}

void TestConfigStore::encodings_findJapaneseDirectory()
{
    QFETCH(QByteArray, codecName);
    QFETCH(QByteArray, bom);

    // The folder and the file get Japanese names and are created on disk, so the path written into
    // the config names something real.
    const QString japaneseDir = dir.filePath(QStringLiteral("ツール"));
    const QString japaneseFile = QStringLiteral("実行.exe");
    QVERIFY(QDir().mkpath(japaneseDir));
    QFile version(QDir(japaneseDir).filePath(japaneseFile));
    QVERIFY(version.open(QIODevice::WriteOnly));
    version.close();
    // The name is stored as UTF-8, readable by every other program.
    QVERIFY(QFile::encodeName(version.fileName()).endsWith(japaneseFile.toUtf8()));

    const QString text
        = QStringLiteral("# 設定\nTarget %1 \"%2\"\n").arg(japaneseFile, japaneseDir);
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    QVERIFY(codec);
    // IgnoreHeader keeps fromUnicode from writing its own byte-order mark, so the only mark in the
    // file is the row's bom.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray body = codec->fromUnicode(text.constData(), text.size(), &state);
    ConfigStore store;
    store.readFile(writeFile(bom + body));

    const QStringList rests = store.restsOf(QStringLiteral("Target"));
    QCOMPARE(rests.size(), 1);
    // The rest keeps the blank before the file name and the quotes around the folder path.
    QCOMPARE(rests.first(),
             QStringLiteral(" \"%1\"").arg(japaneseDir).prepend(QLatin1Char(' ') + japaneseFile));
    // value() is the first word, the file name.
    QCOMPARE(store.value(QStringLiteral("Target"), QString()), japaneseFile);
    const QDir found(japaneseDir);
    QVERIFY(found.exists());
    QVERIFY(found.entryList(QDir::Files).contains(japaneseFile));
    QVERIFY(QFileInfo(found, japaneseFile).isFile());
}

void TestConfigStore::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // "-opt=value" pairs, "!-opt" absent
    // argv[0] is not read as an option.
    QTest::newRow("program only") << QStringList {"quillfen"} << QStringList {"!-c", "!quillfen"};
    QTest::newRow("-c file") << QStringList {"quillfen", "-c", "my.cfg"}
                             << QStringList {"-c=my.cfg"};
    // An option with nothing after it is present, with an empty value.
    QTest::newRow("-c last") << QStringList {"quillfen", "-c"} << QStringList {"-c="};
    // -e is read as an option of its own rather than as -c's value, so both are present and both
    // are empty.
    QTest::newRow("-c then -e") << QStringList {"quillfen", "-c", "-e"}
                                << QStringList {"-c=", "-e="};
    // For a repeated option, the first value wins.
    QTest::newRow("-c twice, first wins")
        << QStringList {"quillfen", "-c", "a.cfg", "-c", "b.cfg"} << QStringList {"-c=a.cfg"};
    // Words that follow no option are dropped; "value" is taken only because it follows -e.
    QTest::newRow("stray word ignored")
        << QStringList {"quillfen", "stray", "-e", "value", "stray2"}
        << QStringList {"-e=value", "!stray", "!stray2"};
    // Options match by exact case.
    QTest::newRow("case matters") << QStringList {"quillfen", "-E"} << QStringList {"-E=", "!-e"};
    // An empty argument is still a value, so the "x" after it follows no option and is dropped.
    QTest::newRow("empty argument is a value")
        << QStringList {"quillfen", "-c", "", "x"} << QStringList {"-c="};
}

void TestConfigStore::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    // bytes owns the UTF-8 copies and is filled completely before argv takes pointers into it, so
    // no reallocation moves the data under argv.
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    // argv ends in a null as main's does; the count passed below leaves it out.
    argv.push_back(nullptr);

    const ConfigStore store(int(arguments.size()), argv.data());
    for (const QString &e : expected) {
        if (e.startsWith(QLatin1Char('!'))) {
            QVERIFY2(!store.hasOption(e.mid(1)), qPrintable(e));
            continue;
        }
        const int eq = e.indexOf(QLatin1Char('='));
        QVERIFY2(store.hasOption(e.left(eq)), qPrintable(e));
        QCOMPARE(store.option(e.left(eq), QStringLiteral("<none>")), e.mid(eq + 1));
        // keyRests holds each option's value at the same index as its name in keys.
        QCOMPARE(store.keyRests.at(store.keys.indexOf(e.left(eq))), e.mid(eq + 1));
    }
}

void TestConfigStore::commandLine_anyEncoding()
{
    // The value and the word after it hold bytes that are not valid UTF-8; 0xFF, for one, never
    // occurs in it.
    QByteArray program("quillfen"), option("-c"), latin1("caf\xE9\xFF.cfg"),
        sjis("\x8E\xC0\x8D\x73");
    char *argv[] = {program.data(), option.data(), latin1.data(), sjis.data(), nullptr};
    const ConfigStore store(4, argv);
    QVERIFY(store.hasOption(QStringLiteral("-c")));
    // Such a value must still come through as a non-empty string.
    QVERIFY(!store.option(QStringLiteral("-c"), QString()).isEmpty());
    // Only -c is an entry; the word after its value follows no option.
    QCOMPARE(store.allKeys.size(), 1);
}

void TestConfigStore::lookups_caseRules()
{
    ConfigStore store;
    store.add(QStringLiteral("straße"), QStringLiteral("v"), QStringLiteral(" v"));
    // has() finds "straße" when asked for "STRASSE", so its case rule folds ß into SS; hasOption()
    // compares exact spellings and does not.
    QVERIFY(store.has(QStringLiteral("STRASSE")));
    QVERIFY(store.hasOption(QStringLiteral("straße")));
    QVERIFY(!store.hasOption(QStringLiteral("STRASSE")));
    QCOMPARE(store.value(QStringLiteral("Missing"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
}

// A main without a GUI application is enough, as no widget is made.
QTEST_GUILESS_MAIN(TestConfigStore)
#include "tst_configstore.moc"
