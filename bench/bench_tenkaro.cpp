// Speed and memory of the paths that grow with the directory: opening the
// spot list, fetching all of it, searching it, building the region tree and
// computing short codes. The directory is a keyed file of a million spots
// (override with TENKARO_BENCH_SPOTS), built once per run in a temporary folder.

#include "core/database/connection.h"
#include "core/database/query.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/regionforest.h"
#include "core/directory/regionlist.h"
#include "core/directory/directorystore.h"
#include "core/directory/spotlist.h"
#include "core/text/pinyininitials.h"
#include "core/transfer/spotexport.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"
#include "gui/main/webpane.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

int spotCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TENKARO_BENCH_SPOTS", &ok);
    return ok && n > 0 ? n : 1000000;
}

const QString kBenchKey = QStringLiteral("plov73");

// Writes a keyed directory file: the shipped schema, then `rows`.
void writeDirectory(const QString &path, const QString &rows)
{
    ConnectionSettings settings = directoryConnectionSettings(path, kBenchKey);
    settings.createIfMissing = true;
    Connection writer(settings);
    QFile schema(QStringLiteral(TENKARO_DATA_DIR "/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    writer.executeScript(QString::fromUtf8(schema.readAll()));
    writer.executeScript(rows);
}

struct Directory {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("fidb.db"));
    Connection connection{directoryConnectionSettings(path, kBenchKey)};

    Directory()
    {
        writeDirectory(path, QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 3000)"
            " INSERT INTO qy (id, qy, pid) SELECT x, '区域' || x, CASE WHEN x <= 30 THEN -1 ELSE x / 30 END FROM r;"
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1)"
            " INSERT INTO fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time)"
            " SELECT x % 3000 + 1, '黑龙潭水库' || x, '大', '武汉市江夏区水务和湖泊局', '湖北省武汉市江夏区某某路' || x,"
            " '', '', '优', '水面开阔，鲫鱼、鳊鱼资源丰富。', 'HLTSK' || x, '2015-' || (x % 12 + 1) || '-' || (x % 28 + 1)"
            " FROM s;"
            "COMMIT;").arg(spotCount()));
        connection.open();
    }
};

Directory &directory()
{
    static Directory d;
    return d;
}

void BM_OpenSpotListFirstBlock(benchmark::State &state)
{
    SpotList list;
    list.setConnection(&directory().connection);
    for (auto _ : state) {
        list.openFirstList();
        benchmark::DoNotOptimize(list.count());
    }
    list.query().close();
}
BENCHMARK(BM_OpenSpotListFirstBlock)->Unit(benchmark::kMillisecond);

void BM_FetchAllSpots(benchmark::State &state)
{
    SpotList list;
    list.setConnection(&directory().connection);
    for (auto _ : state) {
        list.listAll();
        benchmark::DoNotOptimize(list.count());
    }
    const Query &query = list.query();
    state.counters["rows"] = query.recordCount();
    state.counters["MiB held"] = double(query.rows().bytesUsed()) / (1024.0 * 1024.0);
    state.counters["bytes/row"] = double(query.rows().bytesUsed()) / std::max(1, query.recordCount());
    list.query().close();
}
BENCHMARK(BM_FetchAllSpots)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchByInitials(benchmark::State &state)
{
    SpotList list;
    list.setConnection(&directory().connection);
    for (auto _ : state) {
        list.search(QStringLiteral("hltsk99999"));
        list.query().fetchToEnd();
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["matches"] = list.count();
}
BENCHMARK(BM_SearchByInitials)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshKeepsRowNearEnd(benchmark::State &state)
{
    SpotList list;
    list.setConnection(&directory().connection);
    list.listByRegion(QStringLiteral("7"));
    list.last();
    for (auto _ : state)
        list.refresh();
    state.counters["rows"] = list.count();
}
BENCHMARK(BM_RefreshKeepsRowNearEnd)->Unit(benchmark::kMillisecond);

// A partly read list whose statement was put away while the user was idle:
// the next block runs the statement again and steps past the rows read.
void BM_NextBlockAfterIdle(benchmark::State &state)
{
    SpotList list;
    list.setConnection(&directory().connection);
    list.openFirstList();
    const int rowsRead = std::min(int(state.range(0)), spotCount() - Query::kFetchBlock);
    while (list.count() < rowsRead)
        list.query().fetchMore();
    for (auto _ : state) {
        state.PauseTiming();
        // What the idle timer does: the statement goes, the rows stay.
        list.query().openStatement(list.query().sql(), {}, false);
        while (list.count() < rowsRead)
            list.query().fetchMore();
        QTest::qWait(Query::kReleaseAfterMs + 50);
        state.ResumeTiming();
        list.query().fetchMore();
    }
    state.counters["rows before"] = rowsRead;
}
BENCHMARK(BM_NextBlockAfterIdle)->Arg(1000)->Arg(100000)->Arg(900000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Every spot read at once with the long-statement notice watching (it shows
// only after a second; here it only counts the time).
void BM_FetchAllSpotsWatched(benchmark::State &state)
{
    struct Watcher : Connection::Observer {
        qint64 calls = 0;
        bool stillRunning(qint64) override { return ++calls < 0; }
        void finished() noexcept override {}
    } watcher;
    directory().connection.setObserver(&watcher);
    SpotList list;
    list.setConnection(&directory().connection);
    for (auto _ : state) {
        list.listAll();
        benchmark::DoNotOptimize(list.count());
    }
    directory().connection.setObserver(nullptr);
    state.counters["observer calls"] = double(watcher.calls) / double(state.iterations());
}
BENCHMARK(BM_FetchAllSpotsWatched)->Unit(benchmark::kMillisecond)->Iterations(3);

// The region tree view over a chain of regions, each under the last:
// built, opened as deep as it can be laid out, and drawn.
void BM_RegionChainInTheTree(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chain.db"));
    writeDirectory(path, QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1)"
                                        " INSERT INTO qy (id, qy, pid) SELECT x, 'r' || x, x - 1 FROM c;")
                             .arg(state.range(0)));
    Connection connection(directoryConnectionSettings(path, kBenchKey));
    for (auto _ : state) {
        RegionList regions;
        DirectoryStore store(&connection);
        regions.setConnection(&connection);
        RegionTree tree(regions, store);
        tree.resize(300, 600);
        tree.show();
        regions.load();
        tree.grab();
        benchmark::DoNotOptimize(tree.model()->rowCount());
    }
}
BENCHMARK(BM_RegionChainInTheTree)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The peak memory of the process since the last reset (Linux).
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Every spot written out, as the grid's 导出 does; memory is the peak the
// process reached during the export, above what it held before.
void BM_ExportAllSpots(benchmark::State &state)
{
    const bool xlsx = state.range(0) == 1;
    SpotList list;
    list.setConnection(&directory().connection);
    list.openFirstList();
    const QString path = directory().dir.filePath(xlsx ? QStringLiteral("all.xlsx") : QStringLiteral("all.csv"));
    int rows = 0;
    long grownKiB = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = peakKiB();
        rows = SpotExport::write(list.query(), path, QStringLiteral("钓场资源"));
        grownKiB = std::max(grownKiB, peakKiB() - before);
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
        QCoreApplication::processEvents();
    }
    ~ShownMainWindow() { QDir::setCurrent(previous); }

    QString previous;
    MainWindow window;
};

// The main window's first show: the spot list and the region tree.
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
        QCoreApplication::processEvents();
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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WebPane::setEngineEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
