// Speed and memory of the paths that grow with the directory: reading the
// spot list, searching it, building the region tree, exporting and
// computing short codes, on the benchmark directory (BenchDirectory).

#include "benchapplication.h"
#include "benchdirectory.h"
#include "processmemory.h"

#include "core/database/connection.h"
#include "core/database/likepattern.h"
#include "core/database/listloader.h"
#include "core/database/rowset.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/regionforest.h"
#include "core/directory/regionlist.h"
#include "core/directory/spotlist.h"
#include "core/import/importcounts.h"
#include "core/import/importrowchecker.h"
#include "core/import/sheetreader.h"
#include "core/text/pinyininitials.h"
#include "core/transfer/backuprestore.h"
#include "core/transfer/csvtext.h"
#include "core/transfer/directorybackup.h"
#include "core/transfer/spotexport.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/regiontreemodel.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotcommands.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"
#include "gui/main/webpane.h"
#include "gui/progressstrip.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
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
    QObject::connect(&loader, &ListLoader::failed, &context, [&](quint64, const DatabaseError &) { list.done = true; });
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
        loader.cancel();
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

// A middle region's list on the loader alone: region 31 has 30 regions
// under it in the benchmark directory's tree.
void BM_MiddleRegionSubtree(benchmark::State &state)
{
    LoadedList list;
    for (auto _ : state) {
        list = load(loader(), SpotList::underRegion(QStringLiteral("31")));
        benchmark::DoNotOptimize(list.rows.rowCount());
    }
    state.counters["rows"] = list.rows.rowCount();
}
BENCHMARK(BM_MiddleRegionSubtree)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every spot read in a column's order, as a title click asks for it: 0 by
// name in pinyin order (the program's order, a key per row), 1 by the name's
// stored text (what the pinyin order costs over plain bytes), 2 by date.
void BM_EverySpotOrdered(benchmark::State &state)
{
    const ListRequest every = SpotList::everySpot();
    const ListRequest request =
        state.range(0) == 0 ? SpotList::sortedBy(every, SpotList::kNameColumn, false)
        : state.range(0) == 1
            ? ListRequest{every.sql + QStringLiteral("\nORDER BY ifnull(reservoir, '') = '', reservoir, rowid"), {}}
            : SpotList::sortedBy(every, SpotList::kAddTimeColumn, false);
    LoadedList list;
    for (auto _ : state) {
        list = load(loader(), request);
        benchmark::DoNotOptimize(list.rows.rowCount());
    }
    state.counters["rows"] = list.rows.rowCount();
}
BENCHMARK(BM_EverySpotOrdered)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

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
        rows = SpotExport::write(directory().connection, SpotList::firstList(), path, QStringLiteral("钓场资源")).spots;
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

// Checked copies of the whole directory made one after another from the
// window, as its 备份数据库 makes them (on a pool thread): what the process
// holds once they are done, above what it held before, as the system counts
// it and once the allocator has handed back its slack.
void BM_BackUpFromTheWindow(benchmark::State &state)
{
    ShownMainWindow shown;
    const QString path = directory().dir.filePath(QStringLiteral("copy.db"));
    const auto residentBytes = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
    };
    const qint64 before = residentBytes();
    for (auto _ : state) {
        shown.window.spotsPage()->spotCommands()->writeTo(SpotCommands::Transfer::BackUp, path);
        QTest::qWaitFor([&] { return !shown.window.progressStrip()->isBusy(); }, 600000);
    }
    state.counters["kept MiB"] = double(residentBytes() - before) / (1024.0 * 1024.0);
    state.counters["kept MiB after trim"] = double(ProcessMemory::residentBytesAfterTrim() - before) / (1024.0 * 1024.0);
    state.counters["file MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    QFile::remove(path);
}
BENCHMARK(BM_BackUpFromTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// 从备份恢复's two steps on a copy of the directory, with a back-up of the
// same size: checking the back-up (integrity, tables, what it holds) while
// the window goes on, then the restore itself (the file in use kept as a
// checked copy, the back-up copied, checked again and renamed into place).
void BM_RestoreFromBackUp(benchmark::State &state)
{
    const QString target = directory().dir.filePath(QStringLiteral("restore-target.db"));
    const QString backup = directory().dir.filePath(QStringLiteral("restore-backup.db"));
    DirectoryBackup::copyTo(directory().connection, target);
    DirectoryBackup::copyTo(directory().connection, backup);
    double checkMs = 0;
    double restoreMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const BackupRestore::Contents contents = BackupRestore::inspect(backup, kBenchKey);
        checkMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const QString kept = BackupRestore::keptCopyPath(target, QDateTime::currentDateTime());
        BackupRestore::run({target, kBenchKey, backup, kBenchKey, contents, kept});
        restoreMs += double(timer.nsecsElapsed()) / 1e6;
        QFile::remove(kept);
    }
    state.counters["check ms"] = checkMs / double(state.iterations());
    state.counters["restore ms"] = restoreMs / double(state.iterations());
    QFile::remove(target);
    QFile::remove(backup);
}
BENCHMARK(BM_RestoreFromBackUp)->Unit(benchmark::kMillisecond)->Iterations(2);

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

// A search through the window, after a click has read every spot.
void BM_SearchInTheWindow(benchmark::State &state)
{
    ShownMainWindow shown;
    SpotsPage *spots = shown.window.spotsPage();
    for (auto _ : state) {
        spots->searchSpots(QStringLiteral("hltsk99999"));
        shown.settle();
        benchmark::DoNotOptimize(spots->grid()->model()->rowCount());
    }
    state.counters["rows"] = spots->grid()->model()->rowCount();
}
BENCHMARK(BM_SearchInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildRegionTree(benchmark::State &state)
{
    QList<RegionRow> regions;
    const int n = int(state.range(0));
    for (int i = 1; i <= n; ++i)
        regions.append({QString::number(i), i <= 30 ? QStringLiteral("-1") : QString::number(i / 30), {}});
    for (auto _ : state)
        benchmark::DoNotOptimize(RegionForest::of(regions));
}
BENCHMARK(BM_BuildRegionTree)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The search's LIKE against a row's text: the pattern looked at afresh for
// every row, or once for the statement (what the connection's LIKE keeps
// for a bound pattern).
void BM_LikePerRow(benchmark::State &state)
{
    const bool compiled = state.range(0) == 1;
    const std::string pattern = "%hltsk99999%";
    const LikePattern::Compiled once(pattern);
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back("HLTSK" + std::to_string(i * 997));
    for (auto _ : state)
        for (const std::string &text : texts)
            benchmark::DoNotOptimize(compiled ? once.matches(text) : LikePattern::matches(pattern, text));
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}
BENCHMARK(BM_LikePerRow)->Arg(0)->Arg(1);

void BM_PinyinInitials(benchmark::State &state)
{
    const QString name = QStringLiteral("湖北省武汉市江夏区黑龙潭水库 A1");
    PinyinInitials(name); // the code table is built once, outside the loop
    for (auto _ : state)
        benchmark::DoNotOptimize(PinyinInitials(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinInitials);

// A club's CSV file of a million spots, written once: the export's titles and
// the region column, quoting where the export quotes.
QString millionRowCsv()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("spots.csv"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(CsvText::kByteOrderMark);
        out.write(QStringLiteral("水域名称,钓场规模,管理单位,具体地址,联系人,联系电话,鱼情,加入时间,备注,所属区域\r\n").toUtf8());
        const QByteArray fixed[] = {QStringLiteral("大").toUtf8(), QStringLiteral("鲫鱼、鲤鱼").toUtf8(),
                                    QStringLiteral("夜钓，收费 \"50元\"").toUtf8(),
                                    QStringLiteral("湖北省/武汉市/江夏区").toUtf8()};
        for (int i = 1; i <= 1000000; ++i) {
            const QByteArray n = QByteArray::number(i);
            const QByteArray name = QStringLiteral("水库").toUtf8() + n, address = "Road " + n + ", Wuhan",
                             phone = QByteArray::number(13800000000LL + i);
            out.write(CsvText::line({name, fixed[0], QByteArrayView(), address, QByteArrayView(), phone, fixed[1],
                                     QByteArrayView("2015-3-4"), fixed[2], fixed[3]}));
        }
        return file;
    }();
    return path;
}

// The same spots as a workbook the way the export writes one (rows streamed,
// strings inline): roughly 600 MB of sheet XML.
QString millionRowWorkbook()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("spots.xlsx"));
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        QFile csv(millionRowCsv());
        csv.open(QIODevice::ReadOnly);
        csv.read(3); // the byte-order mark
        lxw_row_t row = 0;
        for (QByteArray line; !(line = csv.readLine()).isEmpty(); ++row) {
            // Good enough for these lines: no quoted commas but in the remarks.
            const QList<QByteArray> cells = line.trimmed().split(',');
            for (int c = 0; c < cells.size(); ++c)
                worksheet_write_string(sheet, row, lxw_col_t(c), cells[c].constData(), nullptr);
        }
        workbook_close(book);
        return file;
    }();
    return path;
}

// Reads every row of the file as an import's worker does: Arg(0) only
// reading, Arg(1) also matching the columns and checking each row against a
// region list, Arg(2) reading the workbook. Memory is the peak above what the
// process held before.
void BM_ImportReadMillionRows(benchmark::State &state)
{
    const QString path = state.range(0) == 2 ? millionRowWorkbook() : millionRowCsv();
    const bool check = state.range(0) == 1;
    const QList<RegionRow> regions = {{"1", "-1", "湖北省"}, {"2", "1", "武汉市"}, {"3", "2", "江夏区"}};
    const RegionResolver resolver(regions);
    qint64 rows = 0;
    long grownKiB = 0;
    ImportCounts counts;
    for (auto _ : state) {
        ProcessMemory::resetPeak();
        const long before = ProcessMemory::peakKiB();
        std::optional<ImportRowChecker> checker;
        counts = {};
        rows = readSheet(path, {}, [&](const SheetRow &row) {
            if (!check)
                return true;
            if (!checker)
                checker.emplace(ColumnMapping::fromTitles(row.cells), resolver, nullptr, QDate(2024, 12, 1));
            else
                counts.add(checker->check(row).status);
            return true;
        });
        grownKiB = std::max(grownKiB, ProcessMemory::peakKiB() - before);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows"] = double(rows);
    state.counters["new"] = double(counts.newSpots);
    state.counters["peak MiB above start"] = double(grownKiB) / 1024.0;
    state.counters["file MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ImportReadMillionRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
