// Times the window and the command line on a target with N versions: the
// first listing (target chosen to rows painted), the peak memory, a pick, a
// new version arriving, one scroll step (a Page Down, painted) and --list;
// beside them, as the floor, the least work any listing needs: reading the
// folder's entries with one statx each and sorting them, plus building and
// painting one screen of rows. Each N runs in a process of its own, so that
// its peak memory is its own.
#include "body.h"
#include "configstore.h"
#include "safefs.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

static void settle()
{
    // Layout requests and the deletion of the old rows belong to the work.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

static double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

static double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// The folder's entries, one statx each, sorted newest first.
static double readFloor(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = SafeFs::entryNames(folder);
    const QVector<SafeFs::EntryStat> stats = SafeFs::statEntries(folder, names);
    QVector<qint64> births;
    births.reserve(stats.size());
    for (const SafeFs::EntryStat &stat : stats)
        births.append(stat.birthMsecs);
    std::sort(births.begin(), births.end(), std::greater<qint64>());
    return seconds(timer);
}

// One screen of rows of the same five widgets, built and painted.
static double screenFloor(int rows)
{
    QWidget window;
    auto *scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    auto *list = new QWidget;
    auto *grid = new QGridLayout(list);
    scroll->setWidget(list);
    auto *layout = new QGridLayout(&window);
    layout->addWidget(scroll);
    window.resize(690, 600);
    window.show();
    settle();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows; ++i) {
        auto *row = new QFrame(list);
        auto *rowGrid = new QGridLayout(row);
        rowGrid->setContentsMargins(0, 0, 0, 0);
        rowGrid->addWidget(new QRadioButton(row), 0, 0);
        rowGrid->addWidget(new QLineEdit(QStringLiteral("app-%1.exe").arg(i), row), 0, 1);
        rowGrid->addWidget(new QLineEdit(row), 0, 2);
        rowGrid->addWidget(new QPushButton(QStringLiteral("to Link"), row), 0, 3);
        rowGrid->addWidget(new QPushButton(QStringLiteral("Rename"), row), 0, 4);
        grid->addWidget(row, i, 0);
        row->show();
    }
    settle();
    scroll->repaint();
    return seconds(timer);
}

static double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

struct Figures
{
    double floor = 0;
    double listing = 0;
    double pick = 0;
    double newVersion = 0;
    double scroll = 0;
    double list = 0;
    double peak = 0;
};

static double timeCommand(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return seconds(timer);
}

// Measures one N and prints its figures on one line.
static int measureOne(int n, const QString &program)
{
    QTemporaryDir dir;
    for (int i = 0; i < n; ++i) {
        QFile file(dir.filePath(QStringLiteral("app-%1.exe").arg(i, 6, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
    }
    QFile::link(dir.filePath(QStringLiteral("app-%1.exe").arg(n - 1, 6, 10, QLatin1Char('0'))),
                dir.filePath(QStringLiteral("app.exe")));
    QTemporaryDir empty;
    config = ConfigStore();
    config.add(QStringLiteral("Target"), QString(),
               QStringLiteral(" app.exe \"%1\"").arg(dir.path()));
    config.add(QStringLiteral("Target"), QString(),
               QStringLiteral(" app.exe \"%1\"").arg(empty.path()));
    const int repeats = 3;
    Figures figures;
    Body body;
    body.resize(690, 600);
    body.show();
    settle();
    auto *chooser = body.findChild<QComboBox *>(QStringLiteral("Targets"));
    auto *scroll = body.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVector<double> floors, listings, picks, arrivals, steps, lists;
    for (int r = 0; r < repeats; ++r) {
        // A screen of rows, or every row where fewer fill it.
        const int screen = qMin(n + 1, scroll->viewport()->height() / 30 + 1);
        floors << readFloor(dir.path()) + screenFloor(screen);
    }
    // Each figure ends with the rows painted: the list, which a change
    // repaints; the rest of the window paints as often with ten versions.
    QElapsedTimer timer;
    for (int r = 0; r < repeats; ++r) {
        chooser->setCurrentIndex(1);
        settle();
        timer.start();
        chooser->setCurrentIndex(0);
        settle();
        scroll->repaint();
        listings << seconds(timer);
    }
    for (int r = 0; r < repeats + 2; ++r) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        settle();
        scroll->repaint();
        timer.start();
        scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        settle();
        scroll->repaint();
        steps << seconds(timer);
    }
    for (int r = 0; r < repeats; ++r) {
        // A version in the middle, brought into view first, as a user would.
        const QString name = QStringLiteral("app-%1.exe").arg(n / 2 + r, 6, 10, QLatin1Char('0'));
        ExeFile *row = body.showVersion(name);
        settle();
        scroll->repaint();
        if (!row)
            break;
        QRadioButton *pick = row->findChild<QRadioButton *>(QStringLiteral("Select"));
        timer.start();
        pick->click();
        settle();
        scroll->repaint();
        picks << seconds(timer);
    }
    for (int r = 0; r < repeats; ++r) {
        // A new version, the newest, as a copy would bring it; the listing
        // the window makes when it hears of it.
        QFile file(dir.filePath(QStringLiteral("app-new-%1.exe").arg(r)));
        file.open(QIODevice::WriteOnly);
        file.close();
        timer.start();
        QMetaObject::invokeMethod(&body, "changedTargets");
        settle();
        scroll->repaint();
        arrivals << seconds(timer);
    }
    figures.peak = peakMegabytes();
    for (int r = 0; r < repeats; ++r)
        lists << timeCommand(program, {QStringLiteral("--list"), dir.filePath("app.exe")});
    // The command's floor holds a process's start too.
    QVector<double> starts;
    for (int r = 0; r < repeats; ++r)
        starts << timeCommand(program, {QStringLiteral("--version")});
    std::printf("%d %.6f %.6f %.6f %.6f %.6f %.6f %.1f %.6f\n", n, median(floors),
                *std::min_element(listings.begin(), listings.end()),
                picks.isEmpty() ? 0 : *std::min_element(picks.begin(), picks.end()),
                *std::min_element(arrivals.begin(), arrivals.end()), median(steps),
                *std::min_element(lists.begin(), lists.end()), figures.peak,
                *std::min_element(starts.begin(), starts.end()));
    return 0;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The picks' history stays out of the user's own.
    QTemporaryDir state;
    if (qEnvironmentVariableIsEmpty("XDG_STATE_HOME"))
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);
    QString program = qEnvironmentVariable("QUILLFEN_BINARY");
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/../quillfen");
    if (words.size() == 2 && words.first() == QLatin1String("--one"))
        return measureOne(words.at(1).toInt(), program);

    QList<int> sizes;
    for (const QString &word : qAsConst(words))
        sizes << word.toInt();
    sizes.removeAll(0);
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    std::sort(sizes.begin(), sizes.end());

    std::printf("%8s %9s %10s %8s %8s %9s %8s %9s %6s\n", "N", "floor s", "listing s", "pick s",
                "new s", "scroll s", "--list s", "peak MiB", "x flr");
    bool allMet = true;
    QStringList verdicts;
    for (int n : qAsConst(sizes)) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        one.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--one"), QString::number(n)});
        one.waitForFinished(-1);
        const QStringList f
            = QString::fromLatin1(one.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (f.size() != 9) {
            std::printf("%8d failed\n", n);
            allMet = false;
            continue;
        }
        const double floor = f.at(1).toDouble(), listing = f.at(2).toDouble(),
                     pick = f.at(3).toDouble(), arrival = f.at(4).toDouble(),
                     step = f.at(5).toDouble(), list = f.at(6).toDouble(),
                     peak = f.at(7).toDouble(), start = f.at(8).toDouble();
        // Each figure against its floor; the command's floor holds the start
        // of a process.
        const double worst = std::max(
            {listing / floor, pick / floor, arrival / floor, step / floor, list / (floor + start)});
        std::printf("%8d %9.3f %10.3f %8.3f %8.3f %9.4f %8.3f %9.1f %5.2fx\n", n, floor, listing,
                    pick, arrival, step, list, peak, worst);
        std::fflush(stdout);
        const auto goal = [&](const QString &what, bool met) {
            verdicts << QStringLiteral("goal at %1: %2: %3")
                            .arg(n)
                            .arg(what, met ? QStringLiteral("met") : QStringLiteral("MISSED"));
            allMet = allMet && met;
        };
        goal(QStringLiteral("every figure <= 3 x its floor"), worst <= 3);
        if (n >= 100000) {
            goal(QStringLiteral("first listing <= 1 s"), listing <= 1);
            goal(QStringLiteral("peak <= 160 MiB"), peak <= 160);
            goal(QStringLiteral("scroll step <= 16 ms"), step <= 0.016);
            goal(QStringLiteral("pick <= 50 ms"), pick <= 0.05);
        } else if (n >= 10000) {
            goal(QStringLiteral("first listing <= 0.15 s"), listing <= 0.15);
            goal(QStringLiteral("peak <= 64 MiB"), peak <= 64);
        }
    }
    for (const QString &verdict : qAsConst(verdicts))
        std::printf("%s\n", qPrintable(verdict));
    std::printf("%s\n", allMet ? "all goals met" : "some goals MISSED");
    return allMet ? 0 : 1;
}
