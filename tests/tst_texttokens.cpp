/*
 * Pins down the text helpers that configuration-style lines go through. stripComment cuts at the
 * first '#', even inside quotes, and isBlank treats empty, whitespace-only or comment-only lines
 * as blank. takeToken puts one word or quoted phrase in its out argument and returns the rest of
 * the line, so repeated calls walk along it. escapedField and unescapedField turn backslashes and
 * control characters into escapes and back. Every case calls the free functions directly, with no
 * application object.
 */
#include "textescape.h"
#include "texttokens.h"

#include <QtTest>

class TestTextTokens : public QObject
{
    Q_OBJECT

private slots:
    void stripComment_data();
    void stripComment();
    void isBlank_data();
    void isBlank();
    void takeToken_data();
    void takeToken();
    void takeToken_successiveCallsWalkTheLine();
    void escapedField_data();
    void escapedField();
    void unescapedField_refusesWhatIsNeverWritten_data();
    void unescapedField_refusesWhatIsNeverWritten();
};

void TestTextTokens::stripComment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no hash") << "Target app.exe"
                             << "Target app.exe";
    QTest::newRow("starts with hash") << "# all comment"
                                      << "";
    // Only the first '#' counts; the space before it stays.
    QTest::newRow("two hashes cut at first") << "a # b # c"
                                             << "a ";
    // Quotes give no protection: the cut falls inside them.
    QTest::newRow("hash inside quotes cuts too") << "k \"x#y\""
                                                 << "k \"x";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextTokens::stripComment()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(::stripComment(text), expected);
}

void TestTextTokens::isBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("spaces and tabs") << " \t  \t" << true;
    QTest::newRow("spaces then comment") << "   # Target x y" << true;
    // U+3000, the ideographic space, counts as blank too.
    QTest::newRow("unicode space") << QString(QChar(0x3000)) << true;
    QTest::newRow("one visible char") << "x" << false;
    QTest::newRow("visible before comment") << " x # y" << false;
}

void TestTextTokens::isBlank()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(::isBlank(text), blank);
}

void TestTextTokens::takeToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    // With nothing but spaces, both token and rest come back empty.
    QTest::newRow("only spaces") << "   "
                                 << ""
                                 << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // Only the leading blanks are skipped; the rest keeps the blanks before the next word.
    QTest::newRow("word then two spaces") << "  one  two"
                                          << "one"
                                          << "  two";
    QTest::newRow("last word") << "two"
                               << "two"
                               << "";
    QTest::newRow("quoted phrase") << " \"my app.exe\" dir"
                                   << "my app.exe"
                                   << " dir";
    // The closing quote ends the token even with no blank after it.
    QTest::newRow("word glued after quote") << "\"a b\"next"
                                            << "a b"
                                            << "next";
    // Two quotes give an empty token but are still consumed.
    QTest::newRow("two adjacent quotes") << "\"\" after"
                                         << ""
                                         << " after";
    // An unclosed quote runs to the end of the line, blanks included.
    QTest::newRow("unclosed quote keeps trailing blanks") << " \"open end  "
                                                          << "open end  "
                                                          << "";
    // A quote inside a word is an ordinary character.
    QTest::newRow("quote inside word") << "ab\"cd ef"
                                       << "ab\"cd"
                                       << " ef";
    QTest::newRow("tab separated") << "\tk\tv"
                                   << "k"
                                   << "\tv";
    QTest::newRow("japanese") << "実行.exe  ディレクトリ"
                              << "実行.exe"
                              << "  ディレクトリ";
}

void TestTextTokens::takeToken()
{
    QFETCH(QString, text);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    // taken starts as "stale" so the rows with no token show it is overwritten with an empty
    // string.
    QString taken = QStringLiteral("stale");
    QCOMPARE(::takeToken(text, &taken), rest);
    QCOMPARE(taken, token);
}

void TestTextTokens::takeToken_successiveCallsWalkTheLine()
{
    QString token;
    // takeToken gives '#' no special meaning, so here it comes out as a token like any word.
    QString rest = ::takeToken(QStringLiteral(" Target \"C:/my tools\"  app.exe # c"), &token);
    QCOMPARE(token, QStringLiteral("Target"));
    rest = ::takeToken(rest, &token);
    QCOMPARE(token, QStringLiteral("C:/my tools"));
    rest = ::takeToken(rest, &token);
    QCOMPARE(token, QStringLiteral("app.exe"));
    rest = ::takeToken(rest, &token);
    QCOMPARE(token, QStringLiteral("#"));
    rest = ::takeToken(rest, &token);
    QCOMPARE(token, QStringLiteral("c"));
    QVERIFY(rest.isEmpty());
}

void TestTextTokens::escapedField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "app-1.exe"
                           << "app-1.exe";
    // A backslash is doubled so it cannot be read as the start of an escape.
    QTest::newRow("backslash") << "a\\b"
                               << "a\\\\b";
    QTest::newRow("line breaks and tab") << "a\nb\rc\td"
                                         << "a\\nb\\rc\\td";
    // Other control characters become \x and two lowercase hex digits: 1 gives \x01, 0x7f gives
    // \x7f.
    QTest::newRow("other control") << QString("a") + QChar(1) + QChar(0x7f) << "a\\x01\\x7f";
    // Non-ASCII text and shell-looking characters pass unchanged.
    QTest::newRow("no control") << "日本 $(x)"
                                << "日本 $(x)";
}

void TestTextTokens::escapedField()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Each escaped text must also read back to the original.
    QCOMPARE(::escapedField(text), expected);
    QString back;
    QVERIFY(::unescapedField(expected, &back));
    QCOMPARE(back, text);
}

void TestTextTokens::unescapedField_refusesWhatIsNeverWritten_data()
{
    QTest::addColumn<QString>("text");
    // Every row is something escapedField never produces, so unescapedField must return false.
    QTest::newRow("lone backslash at the end") << "a\\";
    QTest::newRow("unknown letter") << "a\\q";
    // \x needs exactly two hex digits; one digit, non-hex letters, a sign or a space are refused.
    QTest::newRow("one hex digit") << "a\\x1";
    QTest::newRow("no hex digit") << "a\\xzz";
    QTest::newRow("sign") << "\\x+1";
    QTest::newRow("space") << "\\x 1";
}

void TestTextTokens::unescapedField_refusesWhatIsNeverWritten()
{
    QFETCH(QString, text);
    QString back;
    QVERIFY(!::unescapedField(text, &back));
}

QTEST_APPLESS_MAIN(TestTextTokens)
#include "tst_texttokens.moc"
