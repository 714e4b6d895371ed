/*
 * ErrorText::of is checked for every action and folder case, and Error::kindName for every kind.
 * Each case is given five names, a system text and an inner cause. Its sentence must be non-empty,
 * hold no unfilled %digit placeholder, and use a leading run of the names with none skipped.
 * kindName must return the listed script name for each kind.
 */
#include "errortext.h"

#include <QRegularExpression>
#include <QtTest>

// Every case is told, and with all it is given; every kind keeps the name
// scripts read.
class TestErrorText : public QObject
{
    Q_OBJECT

private slots:
    void everyCase_data();
    void everyCase();
    void kindName_data();
    void kindName();
};

void TestErrorText::everyCase_data()
{
    QTest::addColumn<int>("what");
    // Both bounds are markers, so the loops cover only the values strictly between them.
    for (int what = Error::FirstActionCase + 1; what < Error::ActionCasesEnd; ++what)
        QTest::addRow("case %d", what) << what;
    for (int what = Error::FirstFolderCase + 1; what < Error::FolderCasesEnd; ++what)
        QTest::addRow("case %d", what) << what;
}

void TestErrorText::everyCase()
{
    QFETCH(int, what);
    const QStringList names {"N0", "N1", "N2", "N3", "N4"};
    FsError system;
    system.setText(QStringLiteral("SYS"));
    // The inner cause, attached with because(), gives a sentence that tells a cause something to
    // tell.
    const Error error = Error(Error::Refused, Error::Case(what), names, system)
                            .because(Error(Error::Refused, Error::RunFailed, {"inner"}));
    const QString told = ErrorText::of(error);
    QVERIFY(!told.isEmpty());
    QVERIFY2(!told.contains(QRegularExpression(QStringLiteral("%[0-9]"))), qPrintable(told));
    // The names a sentence uses are the first ones, none left out between.
    bool gap = false;
    for (const QString &name : names) {
        QVERIFY2(!gap || !told.contains(name), qPrintable(told));
        gap = gap || !told.contains(name);
    }
}

void TestErrorText::kindName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // names.value(kind) indexes by the enum's number, so the list follows the enum's order; the
    // empty first entry is the name expected at index 0.
    const QStringList names
        = QStringLiteral(",usage,no-such-target,not-a-version,leaves-list,bad-name,"
                         "not-an-export,busy,in-use,kept,exists,content-changed,"
                         "state-unreadable,unreadable-folder,configuration,no-display,"
                         "io,check-failed,problems-found,refused,partial")
              .split(QLatin1Char(','));
    for (int kind = Error::NoError; kind <= Error::Partial; ++kind)
        QTest::addRow("kind %d", kind) << kind << names.value(kind);
}

void TestErrorText::kindName()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(Error::kindName(Error::Kind(kind)), name);
}

QTEST_MAIN(TestErrorText)
#include "tst_errortext.moc"
