#include "commandline.h"
#include "commandregistry.h"

#include <QtTest>

// The shells' completions offer exactly the commands and options the command
// line reads, and take the operands of exactly its commands: a command or an
// option added there is added to them too.
class TestCompletions : public QObject
{
    Q_OBJECT

private slots:
    void nameWhatTheCommandLineReads_data();
    void nameWhatTheCommandLineReads();
};

// The words of a list in a completion file: "--a | --b \ | --c", "--a|--b",
// one a line, or between blanks.
static QStringList wordsOf(const QString &list)
{
    QStringList words
        = list.split(QRegularExpression(QStringLiteral("[\\s|\\\\]+")), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

void TestCompletions::nameWhatTheCommandLineReads_data()
{
    QTest::addColumn<QString>("file");
    // The words offered for an option or command being typed, and the
    // commands whose operands are completed.
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("commands");
    const QString commands = QStringLiteral("\\n\\s*(--[^)]*)\\)");
    QTest::newRow("bash") << QStringLiteral("quillfen.bash")
                          << QStringLiteral("<<'WORDS'\\n(.*)\\nWORDS") << commands;
    QTest::newRow("zsh") << QStringLiteral("_quillfen")
                         << QStringLiteral("compadd -- ((?:\\\\\\n|[^\\n])*)") << commands;
}

void TestCompletions::nameWhatTheCommandLineReads()
{
    QFETCH(QString, file);
    QFETCH(QString, offered);
    QFETCH(QString, commands);
    QFile completion(QStringLiteral(QUILLFEN_DIR "/resources/") + file);
    QVERIFY(completion.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(completion.readAll());
    const auto list = [&text](const QString &pattern) {
        const QRegularExpressionMatch match
            = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)
                  .match(text);
        return match.hasMatch() ? wordsOf(match.captured(1)) : QStringList();
    };
    QStringList options = CommandLine::optionNames();
    options.sort();
    QCOMPARE(list(offered), options);
    QStringList withOperands;
    for (const CommandDeclaration *declared : CommandRegistry::declarations()) {
        if (declared->targets != CommandDeclaration::Answer)
            withOperands << QStringLiteral("--") + QLatin1String(declared->name);
    }
    withOperands.sort();
    QCOMPARE(list(commands), withOperands);
}

QTEST_MAIN(TestCompletions)
#include "tst_completions.moc"
