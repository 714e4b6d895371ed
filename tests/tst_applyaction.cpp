/*
 * Checks that a wanted state applies end to end. Each data row gives earlier actions, a JSON
 * wanted state with BUILD, DIR and DATED placeholders, and the expected steps. The test makes four
 * versions and a link, replays the earlier actions and fills in the placeholders. It then applies
 * the state three times, as a dry run, for real and once more, and compares the plans through
 * told().
 */
#include "applycommand.h"
#include "resulttext.h"
#include "versionactions.h"
#include "versiondir.h"

#include <QDate>
#include <QtTest>

// A wanted state applied whole: its dry run plans exactly the steps the real
// run then takes, each seeing what the steps before did, and the same state
// asked for again changes nothing. Real files in a temporary folder, the
// trash in a temporary XDG_DATA_HOME.
class TestApplyAction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dryRunPlansWhatTheRunDoes_data();
    void dryRunPlansWhatTheRunDoes();

private:
    // A member, not a local, because XDG_DATA_HOME keeps pointing at its path for the whole run.
    QTemporaryDir data;
};

void TestApplyAction::initTestCase()
{
    VersionDir probe;
    if (!probe.hasBirthTimes())
        QSKIP("this file system keeps no birth times: versions cannot be told newest first");
    // Set once before any test, so that every trash step in every row lands in this temporary
    // folder.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
}

// Each step as its kind and the last name it concerns.
static QStringList told(const QVector<ActionResult::Step> &plan)
{
    // step.kind indexes this table directly, so the table must list the kinds in their enum order,
    // and every kind must be below twelve.
    static const char *const kinds[]
        = {"set-aside", "point", "add-name", "rename", "remove", "copy",
           "trash",     "hold",  "follow",   "keep",   "unkeep", "record"};
    QStringList steps;
    for (const ActionResult::Step &step : plan)
        steps << QLatin1String(kinds[step.kind]) + QLatin1Char(' ') + step.names.last();
    return steps;
}

void TestApplyAction::dryRunPlansWhatTheRunDoes_data()
{
    // Before: app-1.exe to app-4.exe (the newest), the link to app-1.exe;
    // then "set VERSION", "keep VERSION", "follow", each done first.
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QByteArray>("wanted"); // BUILD: a new build's path
    QTest::addColumn<QStringList>("steps"); // DATED: the name a build gets
    QTest::newRow("a version, a keep mark, a clean-up that spares both")
        << QStringList() << QByteArray(R"({"version": "app-2.exe", "kept": ["app-3.exe"],
                                           "keep": 0})")
        << QStringList {"point app-2.exe", "keep app-3.exe", "trash app-4.exe"};
    QTest::newRow("a build brought in and used counts as the newest")
        << QStringList() << QByteArray(R"({"source": "BUILD", "use": true, "keep": 1})")
        << QStringList {"copy DATED", "point DATED", "trash app-4.exe", "trash app-3.exe",
                        "trash app-2.exe"};
    QTest::newRow("a version trashed is not counted by the clean-up")
        << QStringList() << QByteArray(R"({"trash": ["app-4.exe"], "keep": 2})")
        << QStringList {"trash app-4.exe"};
    QTest::newRow("back, then the version left is the one Back returns to")
        << QStringList {"set app-3.exe"} << QByteArray(R"({"previous": true, "keep": 1})")
        << QStringList {"point app-1.exe", "trash app-2.exe"};
    QTest::newRow("following, the marks taken away")
        << QStringList {"keep app-2.exe"} << QByteArray(R"({"follows": true, "kept": []})")
        << QStringList {"follow app.exe", "point app-4.exe", "unkeep app-2.exe"};
    QTest::newRow("a version held, the hold already done")
        << QStringList {"follow"} << QByteArray(R"({"version": "app-3.exe", "follows": false})")
        << QStringList {"point app-3.exe", "hold app.exe"};
    // DIR becomes the version folder's path, so the source is app-2.exe itself and nothing is
    // planned.
    QTest::newRow("a build that is a version already, nothing to clear")
        << QStringList() << QByteArray(R"({"source": "DIR/app-2.exe", "keep": 3})")
        << QStringList();
}

void TestApplyAction::dryRunPlansWhatTheRunDoes()
{
    QFETCH(QStringList, earlier);
    QFETCH(QByteArray, wanted);
    QFETCH(QStringList, steps);
    VersionDir dir;
    for (int n = 1; n <= 4; ++n)
        dir.add(QStringLiteral("app-%1.exe").arg(n), "version " + QByteArray::number(n));
    dir.link(QStringLiteral("app-1.exe"), QStringLiteral("app.exe"));
    dir.backdate();
    // One QFileInfo for the link serves every VersionActions below; each action reads the folder
    // afresh.
    const QFileInfo link(dir.path(QStringLiteral("app.exe")));
    for (const QString &step : qAsConst(earlier)) {
        const QString word = step.section(QLatin1Char(' '), 0, 0);
        const QString name = step.section(QLatin1Char(' '), 1);
        // Any word other than set or keep turns following on. Each earlier action must succeed
        // before the wanted state is tried.
        const ActionResult done = word == QLatin1String("set") ? VersionActions(link).pick(name)
            : word == QLatin1String("keep") ? VersionActions(link).keep(name, true)
                                            : VersionActions(link).follow(true);
        QVERIFY2(done.ok, qPrintable(ResultText::message(done)));
    }
    QTemporaryDir builds;
    const QString build = VersionDir::write(builds.filePath(QStringLiteral("app.exe")), "new");
    // Today's date as yyyyMMdd with the suffix -1, the name a copied build or a set-aside target
    // gets. The run must not cross midnight between here and the apply.
    const QString dated = QStringLiteral("app-%1-1.exe")
                              .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    for (QString &step : steps)
        step.replace(QLatin1String("DATED"), dated);
    // The placeholders become real paths only now, because both folders are made anew for each
    // row.
    wanted.replace("BUILD", build.toUtf8()).replace("DIR", dir.path().toUtf8());
    // Position 1 is just after the opening brace, so every document gains the target without each
    // row repeating it; {"keep": 1} becomes {"target": "app.exe", "keep": 1}.
    wanted.insert(1, R"("target": "app.exe", )");
    ApplyCommand::Document document = ApplyCommand::parsed(wanted);
    QVERIFY2(document.problem.isEmpty(), qPrintable(document.problem));

    const QStringList before = dir.entries();
    // The second argument makes a dry run. Its plan must equal the expected steps, and the
    // folder's entries must not change.
    const AppliedState planned = VersionActions(link, true).apply(document.wanted);
    QVERIFY2(planned.result.ok, qPrintable(ResultText::message(planned.result)));
    QCOMPARE(told(planned.result.plan), steps);
    QCOMPARE(dir.entries(), before);
    // The real run must take the same steps and end where the dry run said it would: the same link
    // target, the same trashed versions, following and keep marks.
    const AppliedState applied = VersionActions(link).apply(document.wanted);
    QVERIFY2(applied.result.ok, qPrintable(ResultText::message(applied.result)));
    QCOMPARE(told(applied.result.plan), steps);
    QCOMPARE(applied.result.changed, !steps.isEmpty());
    QCOMPARE(applied.result.after, planned.result.after);
    QCOMPARE(applied.result.trashed, planned.result.trashed);
    QCOMPARE(applied.follows, planned.follows);
    QCOMPARE(applied.kept, planned.kept);
    // The link on disk must lead where the result says it does.
    QCOMPARE(dir.linkTarget(QStringLiteral("app.exe")), applied.result.after);
    // Going back twice returns; every other state, once there, stays.
    if (!document.wanted.previous) {
        // A third apply from the state just reached must plan nothing and change nothing.
        const AppliedState again = VersionActions(link).apply(document.wanted);
        QVERIFY(!again.result.changed && again.result.plan.isEmpty());
    }
}

QTEST_MAIN(TestApplyAction)
#include "tst_applyaction.moc"
