// The program's figures beside the engine's own for the same statements on
// the same file, as ratios: each view of the spot list, timed through the
// real window, against the statement stepped through the engine's C
// interface with nothing kept (EngineFloor); the longest time the window's
// event loop was kept from running meanwhile (a watchdog timer); the memory
// a fully listed directory holds per byte of its text; and start-up, from
// outside, with and without the desktop's accessibility bridge. Prints a
// Markdown table; with --markdown FILE also writes it there.

#include "benchapplication.h"
#include "benchdirectory.h"
#include "comparison.h"
#include "enginefloor.h"
#include "importfloor.h"
#include "processmemory.h"
#include "startuptimer.h"

#include "core/database/connection.h"
#include "core/database/pagecache.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorysession.h"
#include "core/directory/spotfields.h"
#include "core/directory/spotlist.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotcommands.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotlistmodel.h"
#include "gui/progressstrip.h"
#include "gui/main/spotspage.h"
#include "gui/main/webpane.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <type_traits>

namespace {

// Each case is run this often (TENKARO_BENCH_RUNS changes it).
const int kRuns = [] {
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("TENKARO_BENCH_RUNS", &ok);
    return ok && runs > 0 ? runs : 7;
}();

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `done` says so, looking at it every few
// milliseconds (and whenever `signal` of `sender` comes).
template <typename Sender = QObject, typename Signal = std::nullptr_t>
void runUntil(const std::function<bool()> &done, const Sender *sender = nullptr, Signal signal = nullptr)
{
    QEventLoop loop;
    QTimer poll;
    auto check = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    if constexpr (!std::is_same_v<Signal, std::nullptr_t>)
        QObject::connect(sender, signal, &loop, check, Qt::QueuedConnection);
    poll.start(5);
    if (!done())
        loop.exec();
}

// The longest time the event loop went without running a timer of a few
// milliseconds while it watched, beyond that interval: how long the window
// could not react. (A coarse timer, so that watching costs the program
// nothing it would not spend anyway.)
class EventLoopWatch {
public:
    static constexpr int kIntervalMs = 5;

    EventLoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, double(m_sinceTick.nsecsElapsed()) / 1e6 - kIntervalMs);
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_sinceTick.start();
        m_timer.start(kIntervalMs);
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, 0.0);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

// How one list went: when its first rows replaced the grid's, when it was
// complete, and the longest stall of the event loop meanwhile.
struct ListTiming {
    double firstRowsMs = 0;
    double wholeMs = 0;
    double longestStallMs = 0;
};

// The main window on its own connection to the benchmark directory, shown.
// Its opening list (every spot, on a new connection with an empty page
// cache) is the first read of the directory and is timed.
struct Window {
    Connection connection{directoryConnectionSettings(BenchDirectory::filePath(), BenchDirectory::kKey)};
    MainWindow window;
    ListTiming opening;

    Window()
    {
        window.setConnection(&connection);
        window.resize(1280, 720);
        window.show();
        opening = read([this] { window.firstShow(); });
    }
    SpotsPage *spots() const { return window.spotsPage(); }
    int gridRows() const { return spots()->grid()->model()->rowCount(); }

    // Starts a list and runs the event loop until it is complete.
    ListTiming read(const std::function<void()> &start)
    {
        ListTiming timing;
        EventLoopWatch watch;
        QElapsedTimer clock;
        QObject context;
        QObject::connect(spots()->grid()->spotModel(), &QAbstractItemModel::modelReset, &context, [&] {
            if (timing.firstRowsMs == 0)
                timing.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
        });
        watch.start();
        clock.start();
        start();
        runUntil([this] { return !spots()->shownSpots()->isLoading(); }, &spots()->shownSpots()->list(),
                 &ShownList::finished);
        timing.wholeMs = double(clock.nsecsElapsed()) / 1e6;
        timing.longestStallMs = watch.stop();
        return timing;
    }
    // What a click on a region does: the node becomes current, the list is run.
    ListTiming click(const QModelIndex &region)
    {
        return read([&] {
            spots()->regionTree()->setCurrentIndex(region);
            spots()->listSpotsOfRegion();
        });
    }
    // Runs the event loop until the background work is done.
    double stallWhileBusy(const std::function<void()> &start)
    {
        EventLoopWatch watch;
        watch.start();
        start();
        runUntil([this] { return !window.progressStrip()->isBusy(); });
        return watch.stop();
    }
    QModelIndex topRegion(int row) const { return spots()->regionTree()->model()->index(row, 0); }
    QModelIndex middleRegion() const
    {
        const QAbstractItemModel *model = spots()->regionTree()->model();
        const QModelIndex top = model->index(0, 0);
        for (int r = 0; r < model->rowCount(top); ++r)
            if (model->rowCount(model->index(r, 0, top)) > 0)
                return model->index(r, 0, top);
        return {};
    }
};

const QString kEverySpot = QStringLiteral("select * from fish");

void compareListViews(Comparison &table, const EngineFloor &engine)
{
    // A warm floor runs the statement on a connection whose page cache
    // already holds the file, as the program's list reader has after its
    // first read.
    const qint64 cacheKiB =
        PageCache::cacheKiB(QFileInfo(BenchDirectory::filePath()).size(), PageCache::budgetBytes());
    auto warmFloor = [&](const QString &sql, const EngineFloor::Params &params = {}) {
        return engine.warm(sql, params, 1, kEverySpot, cacheKiB).ms;
    };
    auto coldFloor = [&](const QString &sql, const EngineFloor::Params &params = {}) {
        return engine.cold(sql, params, 1).ms;
    };
    const ListRequest firstList = SpotList::firstList();
    const ListRequest search = SpotList::search(QStringLiteral("hltsk99999"));
    const ListRequest sorted = SpotList::sortedBy(SpotList::everySpot(), SpotList::kAddTimeColumn, false);

    Pairs openingFirstRows, openingWhole, openingFilling, clickFirstRows, second, secondWarm, middle, searchWarm, sort, refresh;
    // The longest stall, and during what.
    double longestStall = 0;
    QString stalledDuring;
    auto stall = [&](double ms, const char *during) {
        if (qEnvironmentVariableIsSet("TENKARO_BENCH_VERBOSE"))
            std::fprintf(stderr, "stall %.1f ms during %s\n", ms, during);
        if (ms > longestStall) {
            longestStall = ms;
            stalledDuring = QLatin1String(during);
        }
    };
    QTemporaryDir exports;
    for (int i = 0; i < kRuns; ++i) {
        Window w;
        const double coldOpening = coldFloor(firstList.sql);
        openingFirstRows.add(w.opening.firstRowsMs, coldOpening);
        openingWhole.add(w.opening.wholeMs, coldOpening);
        openingFilling.add(w.opening.wholeMs, engine.filling(firstList.sql, {}, 1, cacheKiB).ms);
        stall(w.opening.longestStallMs, "opening list");

        const ListTiming top = w.click(w.topRegion(0));
        second.add(top.wholeMs, w.opening.wholeMs);
        secondWarm.add(top.wholeMs, warmFloor(kEverySpot));
        clickFirstRows.add(top.firstRowsMs, coldFloor(kEverySpot));
        stall(top.longestStallMs, "top-level click");

        const QModelIndex middleRegion = w.middleRegion();
        const ListRequest subtree =
            SpotList::underRegion(w.spots()->regionTree()->regionModel()->region(middleRegion).id);
        const ListTiming middleClick = w.click(middleRegion);
        middle.add(middleClick.wholeMs, warmFloor(subtree.sql, subtree.params));
        stall(middleClick.longestStallMs, "middle-node click");

        const ListTiming searched = w.read([&] { w.spots()->searchSpots(QStringLiteral("hltsk99999")); });
        searchWarm.add(searched.wholeMs, warmFloor(search.sql, search.params));
        stall(searched.longestStallMs, "search");

        // An edit saved, then the list run again as the editor's save does.
        stall(w.click(w.topRegion(0)).longestStallMs, "top-level click");
        SpotGrid *grid = w.spots()->grid();
        grid->makeRowCurrent(w.gridRows() / 2);
        const QString id = grid->spotModel()->text(grid->currentRow(), SpotList::kIdColumn);
        const DirectoryStore::StoredSpot stored = w.spots()->session()->store().spotForEditing(id);
        SpotFields fields = stored.fields;
        fields.remarks += QStringLiteral("。");
        (void)w.spots()->session()->store().updateSpot(id, stored.regionKey, fields, stored);
        const ListTiming refreshed = w.read([&] { w.spots()->shownSpots()->refresh(id); });
        refresh.add(refreshed.wholeMs, warmFloor(kEverySpot));
        stall(refreshed.longestStallMs, "refresh after an edit");

        // Every spot, then ordered by date through the title, as a user
        // does; the lists after it come in that order too.
        stall(w.click(w.topRegion(1)).longestStallMs, "top-level click");
        const ListTiming ordered = w.read([&] {
            QHeaderView *header = w.spots()->grid()->horizontalHeader();
            emit header->sectionClicked(w.spots()->grid()->columnOf(SpotList::kAddTimeColumn));
        });
        sort.add(ordered.wholeMs, warmFloor(sorted.sql));
        stall(ordered.longestStallMs, "ordering by date");

        // Exports of every spot, in the background.
        if (i < 2) {
            for (const char *name : {"all.csv", "all.xlsx"})
                stall(w.stallWhileBusy(
                          [&] { w.spots()->spotCommands()->writeTo(SpotCommands::Transfer::Export, exports.filePath(QLatin1String(name))); }),
                      "export");
        }
    }
    const QString ms = QStringLiteral("ms");
    const QString fresh = QStringLiteral("the whole statement, fresh connection");
    const QString cached = QStringLiteral("same statement, page cache warm");
    table.add({QStringLiteral("Opening list (every spot): first rows in the grid"), openingFirstRows, ms, fresh, 0.05});
    table.add({QStringLiteral("Opening list (every spot): the whole list read, the first read of the file"),
               openingWhole, ms, fresh, 1.2});
    table.add({QStringLiteral("Opening list: the whole list read, against an engine that keeps the pages too"),
               openingFilling, ms, QStringLiteral("same statement, fresh connection, page cache filling")});
    table.add({QStringLiteral("Top-level click: first rows in the grid"), clickFirstRows, ms, fresh, 0.05});
    table.add({QStringLiteral("Top-level click: the whole list, the second read of every spot"), second, ms,
               QStringLiteral("the first read (opening list)"), 0.6});
    table.add({QStringLiteral("Top-level click: the whole list, against the engine with the file cached"), secondWarm,
               ms, cached, 1.2});
    table.add({QStringLiteral("Middle-node click: every spot of its subtree"), middle, ms, cached, 1.2});
    table.add({QStringLiteral("Search by initials"), searchWarm, ms, cached, 1.2});
    table.add({QStringLiteral("Every spot ordered by date (the title clicked)"), sort, ms, cached});
    table.add({QStringLiteral("Refresh of every spot after an edit"), refresh, ms, cached});
    Pairs stalls;
    stalls.add(longestStall, 50);
    table.add({QStringLiteral("Longest stall of the window's event loop during any list, search, sort or export "
                              "(the longest: %1)")
                   .arg(stalledDuring),
               stalls, ms, QStringLiteral("50 ms"), 1.0});
}

void compareMemory(Comparison &table, const EngineFloor &engine)
{
    // From before the window exists to a fully listed directory: the page
    // cache, the rows, and everything else the window keeps for them.
    const qint64 before = ProcessMemory::residentBytesAfterTrim();
    Window w;
    w.click(w.topRegion(0));
    const qint64 after = ProcessMemory::residentBytesAfterTrim();
    const EngineFloor::Run text = engine.cold(kEverySpot, {}, 1);
    Pairs memory;
    memory.add(double(after - before) / double(text.textBytes), 1.0);
    table.add({QStringLiteral("Memory of a fully listed directory, page cache included, per byte of its text "
                              "(%1 MiB of text)")
                   .arg(double(text.textBytes) / (1 << 20), 0, 'f', 0),
               memory, QStringLiteral("B"), QStringLiteral("one byte per byte of text"), 2.5});

    // A one-row list after it: the rows of the full list go (what stays is
    // mostly the list reader's page cache, which is meant to stay).
    w.read([&] { w.spots()->searchSpots(QStringLiteral("hltsk99999")); });
    const int shown = w.gridRows();
    QThreadPool::globalInstance()->waitForDone(); // old lists are freed on the pool
    const qint64 afterOneRow = ProcessMemory::residentBytesAfterTrim();
    Pairs kept;
    kept.add(double(afterOneRow - before) / (1 << 20), double(after - before) / (1 << 20));
    table.add({QStringLiteral("Memory still held once a %1-row list follows the full list").arg(shown), kept,
               QStringLiteral("MiB"), QStringLiteral("the fully listed directory")});
}

void compareStartUp(Comparison &table, const QString &programFolder, const EngineFloor &engine)
{
    StartupTimer timer(programFolder);
    const QString sample = timer.sampleFolder();
    const QString big = BenchDirectory::folder();
    // Each folder started once untimed, so that libraries and files are in
    // the system's cache for every timed start; then the four in turns.
    timer.startMs(sample, false);
    timer.startMs(big, false);
    Pairs plain, bridged, newProcessClick;
    QList<double> extra; // what the bridge adds on the big directory beyond the sample
    for (int i = 0; i < kRuns; ++i) {
        const double small = timer.startMs(sample, false);
        const double large = timer.startMs(big, false);
        const double smallA11y = timer.startMs(sample, true);
        const double largeA11y = timer.startMs(big, true);
        plain.add(large, small);
        bridged.add(largeA11y, smallA11y);
        extra.append(largeA11y - smallA11y);
        newProcessClick.add(timer.firstClickMs(big), engine.cold(kEverySpot, {}, 1).ms);
    }
    const QString spots = QStringLiteral("%L1 spots").arg(BenchDirectory::spotCount());
    table.add({QStringLiteral("Start-up, %1, against the sample").arg(spots), plain, QStringLiteral("ms"),
               QStringLiteral("the sample directory")});
    table.add({QStringLiteral("Start-up with the accessibility bridge, %1, against the sample").arg(spots), bridged,
               QStringLiteral("ms"), QStringLiteral("the sample directory, bridge on")});
    table.add({QStringLiteral("Top-level click, the first in a new program"), newProcessClick, QStringLiteral("ms"),
               QStringLiteral("same statement, fresh connection")});
    std::printf("Start-up with the accessibility bridge: %.0f ms slower on %s than on the sample, median of %d "
                "(target: at most 300 ms; bridge active: %s)\n",
                Pairs::median(extra), qPrintable(spots), kRuns, timer.accessibilitySeen() ? "yes" : "NO");
}

void compareImport(Comparison &table)
{
    const ImportFloor import(BenchDirectory::spotCount());
    Pairs times;
    qint64 peakKiB = 0, spots = 0;
    for (int i = 0; i < std::min(kRuns, 3); ++i) {
        const ImportFloor::Run run = import.run();
        times.add(run.programMs, run.floorMs);
        peakKiB = std::max(peakKiB, run.peakKiBAbove);
        spots = run.spots;
    }
    table.add({QStringLiteral("Import of %L1 CSV rows into an empty directory (regions created)").arg(spots), times,
               QStringLiteral("ms"), QStringLiteral("the sqlcipher shell: the same INSERTs in one transaction"), 1.5});
    std::printf("Import: peak memory %.1f MiB above the start for a %.0f MiB file\n", double(peakKiB) / 1024.0,
                double(import.csvBytes()) / (1 << 20));
}

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    QString markdownFile;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--markdown")
            markdownFile = QString::fromLocal8Bit(argv[i + 1]);

    std::printf("Directory: %d spots, %d regions, %s\n", BenchDirectory::spotCount(), BenchDirectory::kRegions,
                qPrintable(BenchDirectory::filePath()));
    Comparison table;
    const EngineFloor engine(QCoreApplication::applicationDirPath(), BenchDirectory::filePath(), BenchDirectory::kKey);
    if (!qEnvironmentVariableIsSet("TENKARO_BENCH_IMPORT_ONLY"))
        compareListViews(table, engine);
    if (!qEnvironmentVariableIsSet("TENKARO_BENCH_LISTS_ONLY"))
        compareImport(table);
    if (!qEnvironmentVariableIsSet("TENKARO_BENCH_IMPORT_ONLY") && !qEnvironmentVariableIsSet("TENKARO_BENCH_LISTS_ONLY")) {
        compareMemory(table, engine);
        compareStartUp(table, QCoreApplication::applicationDirPath(), engine);
    }

    QString text;
    QTextStream out(&text);
    table.print(out);
    out.flush();
    std::printf("%s", text.toUtf8().constData());
    if (!markdownFile.isEmpty()) {
        QFile file(markdownFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }
    return 0;
}
