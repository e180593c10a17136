// Speed and memory of the paths that grow with the directory: opening the
// spot list, fetching all of it, searching it, building the region tree and
// computing short codes. The directory is a keyed file of a million spots
// (override with TENKARO_BENCH_SPOTS), built once per run in a temporary folder.

#include "app/connection.h"
#include "app/query.h"
#include "text/pinyininitials.h"
#include "ui/main/regionforest.h"

#include <benchmark/benchmark.h>

#include "ui/main/main.h"
#include "ui/main/spotgrid.h"
#include "ui/main/webpane.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kSpotListSql = QStringLiteral(
    "select fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, fish.phone, "
    "fish.yq, fish.add_time, fish.bz, fish.id from fish");

int spotCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TENKARO_BENCH_SPOTS", &ok);
    return ok && n > 0 ? n : 1000000;
}

void configure(Connection &c, const QString &path)
{
    c.setProviderName(QStringLiteral("SQLite"));
    c.setDatabase(path);
    c.setSpecificOption(QStringLiteral("EncryptionKey"), QStringLiteral("plov73"));
    c.setSpecificOption(QStringLiteral("ClientLibrary"), QStringLiteral("db.db"));
}

struct Directory {
    QTemporaryDir dir;
    QString path;
    Connection connection;

    Directory()
    {
        path = dir.filePath(QStringLiteral("fidb.db"));
        Connection writer;
        configure(writer, path);
        writer.setCreateDatabase(true);
        QFile schema(QStringLiteral(TENKARO_DATA_DIR "/schema.sql"));
        schema.open(QIODevice::ReadOnly);
        writer.executeScript(QString::fromUtf8(schema.readAll()));
        writer.executeScript(QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 3000)"
            " INSERT INTO qy (id, qy, pid) SELECT x, '区域' || x, CASE WHEN x <= 30 THEN -1 ELSE x / 30 END FROM r;"
            "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1)"
            " INSERT INTO fish (qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time)"
            " SELECT x % 3000 + 1, '黑龙潭水库' || x, '大', '武汉市江夏区水务和湖泊局', '湖北省武汉市江夏区某某路' || x,"
            " '', '', '优', '水面开阔，鲫鱼、鳊鱼资源丰富。', 'HLTSK' || x, '2015-' || (x % 12 + 1) || '-' || (x % 28 + 1)"
            " FROM s;"
            "COMMIT;").arg(spotCount()));
        configure(connection, path);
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
    Query query;
    query.setConnection(&directory().connection);
    query.setSql(kSpotListSql);
    for (auto _ : state) {
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
    }
    query.close();
}
BENCHMARK(BM_OpenSpotListFirstBlock)->Unit(benchmark::kMillisecond);

void BM_FetchAllSpots(benchmark::State &state)
{
    Query query;
    query.setConnection(&directory().connection);
    query.setFetchAll(true);
    query.setSql(QStringLiteral("select * from fish"));
    for (auto _ : state) {
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
    }
    state.counters["rows"] = query.recordCount();
    state.counters["MiB held"] = double(query.rows().bytesUsed()) / (1024.0 * 1024.0);
    state.counters["bytes/row"] = double(query.rows().bytesUsed()) / std::max(1, query.recordCount());
    query.close();
}
BENCHMARK(BM_FetchAllSpots)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchByInitials(benchmark::State &state)
{
    Query query;
    query.setConnection(&directory().connection);
    query.setSql(QStringLiteral("select * from fish where reservoir\tlike :res or jm like :jm"));
    query.setParam(QStringLiteral("res"), QStringLiteral("%hltsk99999%"));
    query.setParam(QStringLiteral("jm"), QStringLiteral("%hltsk99999%"));
    for (auto _ : state) {
        query.open();
        query.fetchToEnd();
        benchmark::DoNotOptimize(query.recordCount());
    }
    state.counters["matches"] = query.recordCount();
}
BENCHMARK(BM_SearchByInitials)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshKeepsRowNearEnd(benchmark::State &state)
{
    Query query;
    query.setConnection(&directory().connection);
    query.setFetchAll(true);
    query.setSql(QStringLiteral("select * from fish where qyid = :q"));
    query.setParam(QStringLiteral("q"), QStringLiteral("7"));
    query.open();
    query.last();
    for (auto _ : state)
        query.refresh();
    state.counters["rows"] = query.recordCount();
}
BENCHMARK(BM_RefreshKeepsRowNearEnd)->Unit(benchmark::kMillisecond);

// The main window on the whole directory, shown and with its first load done.
struct ShownMainWindow {
    ShownMainWindow() : previous(QDir::currentPath())
    {
        QDir::setCurrent(directory().dir.path());
        window.setConnection(&directory().connection);
        window.resize(1280, 720);
        window.show();
        window.FormShow();
        QCoreApplication::processEvents();
    }
    ~ShownMainWindow() { QDir::setCurrent(previous); }

    QString previous;
    TForm1 window;
};

// The main window's first show: the spot list and the region tree.
void BM_MainWindowFirstShow(benchmark::State &state)
{
    for (auto _ : state) {
        ShownMainWindow shown;
        benchmark::DoNotOptimize(shown.window.dbgrdh1->model()->rowCount());
    }
}
BENCHMARK(BM_MainWindowFirstShow)->Unit(benchmark::kMillisecond)->Iterations(5);

// A click on a top-level region: every spot, read at once, into the grid.
void BM_TopRegionClickShowsEverySpot(benchmark::State &state)
{
    ShownMainWindow shown;
    TForm1 &window = shown.window;
    for (auto _ : state) {
        window.cxDBTreeList1Click();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.dbgrdh1->model()->rowCount());
    }
    state.counters["rows"] = window.dbgrdh1->model()->rowCount();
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
