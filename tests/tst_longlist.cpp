#include "body.h"
#include "configstore.h"
#include "rowdriver.h"
#include "versiondir.h"
#include "versionlisting.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace RowDriver;

// A folder of many versions in the window: only the rows in view exist, yet
// every version is reached, picked and renamed as in a short list.
class TestLongList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lastVersion_reachedPickedRenamed_data();
    void lastVersion_reachedPickedRenamed();
    void typedNames_keptWhileScrolling();
    void newVersion_arrivesWithoutMovingTheView();

private:
    static const int Count = 5000;
    // app-00000.exe (the oldest) to app-04999.exe, the link on the newest.
    void openLongList();
    QScrollBar *bar() const
    {
        return body->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->verticalScrollBar();
    }
    // The row of the version of that name, whatever is typed in it.
    ExeFile *rowOf(const QString &name) const
    {
        for (ExeFile *row : rows(body.data())) {
            if (row->entry.name == name)
                return row;
        }
        return nullptr;
    }
    // The row at the top of the view, and whether a row shows whole in it.
    ExeFile *topRowInView() const;
    bool inView(const ExeFile *row) const;
    void scrollTo(int value)
    {
        bar()->setValue(value);
        settle();
    }

    QScopedPointer<VersionDir> dir;
    QScopedPointer<Body> body;
};

void TestLongList::init()
{
    config = ConfigStore();
    dir.reset(new VersionDir);
    QVERIFY(dir->isValid());
}

void TestLongList::cleanup()
{
    body.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dir.reset();
}

void TestLongList::openLongList()
{
    // The oldest versions, those at the end of the list, are born apart; the
    // others may share a millisecond.
    for (int i = 0; i < Count; ++i) {
        if (i < 40)
            QTest::qSleep(2);
        VersionDir::write(dir->path(QStringLiteral("app-%1.exe").arg(i, 5, 10, QLatin1Char('0'))),
                          "v");
    }
    dir->link(QStringLiteral("app-%1.exe").arg(Count - 1, 5, 10, QLatin1Char('0')),
              QStringLiteral("app.exe"));
    config.add(QStringLiteral("Target"), QString(),
               QStringLiteral(" app.exe \"%1\"").arg(dir->path()));
    body.reset(new Body);
    body->show();
    QVERIFY(QTest::qWaitForWindowExposed(body.data()));
    QCOMPARE(body->listedCount(), Count + 1);
    QVERIFY2(rows(body.data()).size() < 100, qPrintable(QString::number(rows(body.data()).size())));
}

bool TestLongList::inView(const ExeFile *row) const
{
    const QWidget *viewport
        = body->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->viewport();
    const QRect shown(row->mapTo(viewport, QPoint()), row->size());
    return row->isVisible() && viewport->rect().contains(shown);
}

ExeFile *TestLongList::topRowInView() const
{
    for (ExeFile *row : rows(body.data())) {
        if (inView(row))
            return row;
    }
    return nullptr;
}

void TestLongList::lastVersion_reachedPickedRenamed_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("End key") << true;
    QTest::newRow("scroll bar") << false;
}

void TestLongList::lastVersion_reachedPickedRenamed()
{
    QFETCH(bool, byKey);
    openLongList();
    const QString last = VersionListing::read(QFileInfo(dir->path(QStringLiteral("app.exe"))))
                             .entries.constLast()
                             .name;
    if (byKey) {
        body->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(body.data()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        settle();
        QCOMPARE(nameOf(qobject_cast<ExeFile *>(QApplication::focusWidget()->parentWidget())),
                 last);
    } else {
        scrollTo(bar()->maximum());
    }
    QCOMPARE(bar()->value(), bar()->maximum());
    ExeFile *row = rowNamed(body.data(), last);
    QVERIFY(row && inView(row));
    QCOMPARE(rowNames(body.data()).constLast(), last);

    clickSelect(row);
    settle();
    QCOMPARE(dir->linkTarget(QStringLiteral("app.exe")), last);
    QCOMPARE(current(body.data()), QStringList {last});

    row = rowNamed(body.data(), last);
    QLineEdit *name = edit(row, "Name");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("app-last.exe"));
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    QTRY_COMPARE(dir->linkTarget(QStringLiteral("app.exe")), QStringLiteral("app-last.exe"));
    QCOMPARE(rowNames(body.data()).constLast(), QStringLiteral("app-last.exe"));
    QVERIFY(inView(rowNamed(body.data(), QStringLiteral("app-last.exe"))));
}

// The focused row stays with its focus, cursor and text; another row's
// typed name waits while its row shows other versions, through a new
// listing too.
void TestLongList::typedNames_keptWhileScrolling()
{
    openLongList();
    const QList<ExeFile *> top = rows(body.data());
    const QString focusedName = nameOf(top.at(2));
    const QString draftName = nameOf(top.at(3));
    QLineEdit *focused = edit(top.at(2), "Name");
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    QTest::keyClick(focused, Qt::Key_End);
    QTest::keyClicks(focused, QStringLiteral("-typed"));
    QTest::keyClick(focused, Qt::Key_Left);
    QLineEdit *draft = edit(top.at(3), "Name");
    draft->end(false);
    QTest::keyClicks(draft, QStringLiteral("-draft"));

    scrollTo(bar()->maximum());
    QVERIFY(!rowOf(draftName));
    QVERIFY(focused->hasFocus());
    QMetaObject::invokeMethod(body.data(), "changedTargets");
    settle();
    scrollTo(0);

    ExeFile *again = rowOf(focusedName);
    QVERIFY(again && inView(again));
    QCOMPARE(edit(again, "Name"), focused);
    QCOMPARE(focused->text(), focusedName + QStringLiteral("-typed"));
    QCOMPARE(focused->cursorPosition(), focused->text().size() - 1);
    QVERIFY(focused->hasFocus());
    QLineEdit *back = edit(rowOf(draftName), "Name");
    QCOMPARE(back->text(), draftName + QStringLiteral("-draft"));
    QVERIFY(back->isModified());
}

void TestLongList::newVersion_arrivesWithoutMovingTheView()
{
    openLongList();
    scrollTo(bar()->maximum() / 2);
    // A row exactly at the view's top edge: the version the view stays on.
    scrollTo(topRowInView()->y());
    const QString atTop = nameOf(topRowInView());
    const QString newest = QStringLiteral("app-new.exe");
    VersionDir::write(dir->path(newest), "new");
    QTRY_COMPARE_WITH_TIMEOUT(body->listedCount(), Count + 2, 5000);
    settle();
    QCOMPARE(nameOf(topRowInView()), atTop);
    QVERIFY(rows(body.data()).size() < 100);
    scrollTo(0);
    QCOMPARE(rowNames(body.data()).mid(0, 2), (QStringList {"app.exe", newest}));
}

QTEST_MAIN(TestLongList)
#include "tst_longlist.moc"
