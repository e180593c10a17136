// Speed and memory of the paths that grow with the directory: reading the
// spot list, searching it, building the region tree, exporting and
// computing short codes, on the benchmark directory (BenchDirectory).

#include "benchapplication.h"
#include "benchdirectory.h"
#include "processmemory.h"

#include "core/database/connection.h"
#include "core/database/listloader.h"
#include "core/database/rowset.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/regionforest.h"
#include "core/directory/regionlist.h"
#include "core/directory/spotlist.h"
#include "core/text/pinyininitials.h"
#include "core/transfer/spotexport.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"
#include "gui/main/webpane.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTest>

namespace {

const QString kBenchKey = BenchDirectory::kKey;

// The benchmark directory and one long-lived connection to it.
struct Directory {
    QDir dir{BenchDirectory::folder()};
    QString path = BenchDirectory::filePath();
    Connection connection{directoryConnectionSettings(path, kBenchKey)};

    Directory() { connection.open(); }
};

Directory &directory()
{
    static Directory d;
    return d;
}

// A list read by a loader of its own, as the window reads it.
struct LoadedList {
    RowSet rows;
    int firstBlockRows = 0;
    bool done = false;
};

LoadedList load(ListLoader &loader, const ListRequest &request, bool untilFirstRows = false)
{
    LoadedList list;
    QObject context;
    QObject::connect(&loader, &ListLoader::started, &context,
                     [&](quint64, const QStringList &names) { list.rows = RowSet(names); });
    QObject::connect(&loader, &ListLoader::rowsRead, &context, [&](quint64, std::shared_ptr<const RowBlock> b, int) {
        if (list.rows.isEmpty())
            list.firstBlockRows = b->rowCount();
        list.rows.append(std::move(b));
    });
    QObject::connect(&loader, &ListLoader::finished, &context, [&](quint64, int) { list.done = true; });
    QObject::connect(&loader, &ListLoader::failed, &context, [&](quint64, const QString &, int) { list.done = true; });
    QEventLoop loop;
    QObject::connect(&loader, &ListLoader::rowsRead, &loop, [&] {
        if (untilFirstRows)
            loop.quit();
    });
    QObject::connect(&loader, &ListLoader::finished, &loop, &QEventLoop::quit);
    QObject::connect(&loader, &ListLoader::failed, &loop, &QEventLoop::quit);
    loader.load(request);
    loop.exec();
    if (!list.done)
        loader.stop();
    return list;
}

ListLoader &loader()
{
    static ListLoader l(directory().connection.settings());
    return l;
}

void BM_FirstRowsOfEverySpot(benchmark::State &state)
{
    for (auto _ : state) {
        const LoadedList list = load(loader(), SpotList::firstList(), true);
        benchmark::DoNotOptimize(list.firstBlockRows);
    }
}
BENCHMARK(BM_FirstRowsOfEverySpot)->Unit(benchmark::kMillisecond);

void BM_EverySpot(benchmark::State &state)
{
    LoadedList list;
    for (auto _ : state) {
        list = load(loader(), SpotList::everySpot());
        benchmark::DoNotOptimize(list.rows.rowCount());
    }
    state.counters["rows"] = list.rows.rowCount();
}
BENCHMARK(BM_EverySpot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchByInitials(benchmark::State &state)
{
    LoadedList list;
    for (auto _ : state) {
        list = load(loader(), SpotList::search(QStringLiteral("hltsk99999")));
        benchmark::DoNotOptimize(list.rows.rowCount());
    }
    state.counters["matches"] = list.rows.rowCount();
}
BENCHMARK(BM_SearchByInitials)->Unit(benchmark::kMillisecond)->Iterations(3);

// The region tree over a chain of regions, each under the last: built,
// opened as deep as it can be laid out, and drawn.
void BM_RegionChainInTheTree(benchmark::State &state)
{
    QList<RegionRow> regions;
    for (int i = 1; i <= state.range(0); ++i)
        regions.append({QString::number(i), QString::number(i - 1), QStringLiteral("r%1").arg(i)});
    for (auto _ : state) {
        RegionTree tree;
        tree.resize(300, 600);
        tree.show();
        tree.regionModel()->setRegions(regions);
        tree.grab();
        benchmark::DoNotOptimize(tree.model()->rowCount());
    }
}
BENCHMARK(BM_RegionChainInTheTree)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Every spot written out, as the grid's 导出 does; memory is the peak the
// process reached during the export, above what it held before.
void BM_ExportAllSpots(benchmark::State &state)
{
    const bool xlsx = state.range(0) == 1;
    const QString path = directory().dir.filePath(xlsx ? QStringLiteral("all.xlsx") : QStringLiteral("all.csv"));
    int rows = 0;
    long grownKiB = 0;
    for (auto _ : state) {
        ProcessMemory::resetPeak();
        const long before = ProcessMemory::peakKiB();
        rows = SpotExport::write(directory().connection, SpotList::firstList(), path, QStringLiteral("钓场资源"));
        grownKiB = std::max(grownKiB, ProcessMemory::peakKiB() - before);
    }
    state.counters["rows"] = rows;
    state.counters["peak MiB above start"] = double(grownKiB) / 1024.0;
    state.counters["file MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    QFile::remove(path);
}
BENCHMARK(BM_ExportAllSpots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The main window on the whole directory, shown and with its first load done.
struct ShownMainWindow {
    ShownMainWindow() : previous(QDir::currentPath())
    {
        QDir::setCurrent(directory().dir.path());
        window.setConnection(&directory().connection);
        window.resize(1280, 720);
        window.show();
        window.firstShow();
        settle();
    }
    ~ShownMainWindow() { QDir::setCurrent(previous); }

    // Until the lists being read are there.
    void settle()
    {
        QTest::qWaitFor([this] { return !window.spotsPage()->shownSpots()->isLoading(); }, 600000);
        QCoreApplication::processEvents();
    }

    QString previous;
    MainWindow window;
};

// The main window's first show, until every spot is read.
void BM_MainWindowFirstShow(benchmark::State &state)
{
    for (auto _ : state) {
        ShownMainWindow shown;
        benchmark::DoNotOptimize(shown.window.spotsPage()->grid()->model()->rowCount());
    }
}
BENCHMARK(BM_MainWindowFirstShow)->Unit(benchmark::kMillisecond)->Iterations(5);

// A click on a top-level region: every spot, read at once, into the grid.
void BM_TopRegionClickShowsEverySpot(benchmark::State &state)
{
    ShownMainWindow shown;
    SpotsPage *spots = shown.window.spotsPage();
    spots->regionTree()->setCurrentIndex(spots->regionTree()->model()->index(0, 0));
    for (auto _ : state) {
        spots->listSpotsOfRegion();
        shown.settle();
        benchmark::DoNotOptimize(spots->grid()->model()->rowCount());
    }
    state.counters["rows"] = spots->grid()->model()->rowCount();
}
BENCHMARK(BM_TopRegionClickShowsEverySpot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildRegionTree(benchmark::State &state)
{
    QList<QByteArray> ids, pids;
    const int n = int(state.range(0));
    for (int i = 1; i <= n; ++i) {
        ids.append(QByteArray::number(i));
        pids.append(i <= 30 ? QByteArray("-1") : QByteArray::number(i / 30));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RegionForest::build(ids, pids));
}
BENCHMARK(BM_BuildRegionTree)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PinyinInitials(benchmark::State &state)
{
    const QString name = QStringLiteral("湖北省武汉市江夏区黑龙潭水库 A1");
    PinyinInitials(name); // the code table is built once, outside the loop
    for (auto _ : state)
        benchmark::DoNotOptimize(PinyinInitials(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinInitials);

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
