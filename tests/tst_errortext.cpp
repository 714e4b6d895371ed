#include "errortext.h"

#include <QRegularExpression>
#include <QtTest>

// Every case is told, and with all it is given; every kind keeps the name
// scripts read.
class TestErrorText : public QObject
{
    Q_OBJECT

private slots:
    void actionCase_data();
    void actionCase();
    void kindName_data();
    void kindName();
    void folderCase_tellsEveryName_data();
    void folderCase_tellsEveryName();
};

void TestErrorText::actionCase_data()
{
    QTest::addColumn<int>("what");
    for (int what = Error::FirstActionCase + 1; what < Error::ActionCasesEnd; ++what)
        QTest::addRow("case %d", what) << what;
}

void TestErrorText::actionCase()
{
    QFETCH(int, what);
    const QStringList names {"N0", "N1", "N2", "N3", "N4"};
    FsError system;
    system.setText(QStringLiteral("SYS"));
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

void TestErrorText::folderCase_tellsEveryName_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("names");
    const QVector<QPair<Error::Case, int>> cases {
        {Error::ConfigMissing, 1},          {Error::ConfigNotRegular, 1},
        {Error::ConfigNotReadable, 1},      {Error::ConfigTooLarge, 1},
        {Error::LinkNameEmpty, 0},          {Error::LinkNameIsFolder, 1},
        {Error::LinkNameHasSeparator, 1},   {Error::LinkNameHasNoParts, 1},
        {Error::LinkIsFolder, 1},           {Error::LinkNameIsState, 1},
        {Error::TargetLeftOut, 1},          {Error::TargetLeftOutAtLine, 2},
        {Error::TargetAmbiguous, 2},        {Error::TargetNotConfigured, 1},
        {Error::StateNotRegular, 1},        {Error::StateTooLarge, 2},
        {Error::StateNotRead, 1},           {Error::StateKeyTwice, 2},
        {Error::StateNotJson, 3},           {Error::StateNotOurs, 1},
        {Error::StateUnknownFormat, 2},     {Error::StateMisshapen, 2},
        {Error::StateLeftAsItIs, 0},        {Error::StateWouldBeTooLarge, 2},
        {Error::StateNotWritten, 1},        {Error::HistoryLocked, 0},
        {Error::HistoryNotRegular, 0},      {Error::DoctorFolderUnreadable, 1},
        {Error::DoctorFolderUnwritable, 1}, {Error::DoctorLinkMissing, 1},
        {Error::DoctorLinkIsFile, 1},       {Error::DoctorLinkIsOther, 1},
        {Error::DoctorLinkDangling, 2},     {Error::DoctorLinkToLink, 2},
        {Error::DoctorLinkToNoVersion, 2},  {Error::DoctorHistoryUnreadable, 1},
        {Error::DoctorHistoryCut, 2},       {Error::DoctorVersionChanged, 1},
        {Error::DoctorTemporaryLeft, 1},    {Error::DoctorNoTrash, 1},
        {Error::DoctorOrphanClaim, 1},      {Error::DoctorUnknownKey, 2},
    };
    for (const auto &told : cases)
        QTest::addRow("case %d", told.first) << int(told.first) << told.second;
}

void TestErrorText::folderCase_tellsEveryName()
{
    QFETCH(int, what);
    QFETCH(int, names);
    QStringList given;
    for (int i = 0; i < names; ++i)
        given << QStringLiteral("<name %1>").arg(i);
    const Error beneath(Error::Configuration, Error::LinkNameIsFolder,
                        {QStringLiteral("<beneath>")});
    const Error error = Error(Error::Io, Error::Case(what), given).because(beneath);
    const QString text = ErrorText::of(error);
    QVERIFY(!text.isEmpty());
    for (const QString &name : qAsConst(given))
        QVERIFY2(text.contains(name), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
}

QTEST_MAIN(TestErrorText)
#include "tst_errortext.moc"
