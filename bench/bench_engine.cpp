// The program's figures beside the engine's own for the same statements on
// the same file, as ratios: each view of the spot list, timed through the
// real window, against the statement stepped through the engine's C
// interface with nothing kept (EngineFloor); the memory a fully read list
// holds per byte of its text; and start-up, from outside, with and without
// the desktop's accessibility bridge. Prints a Markdown table; with
// --markdown FILE also writes it there.

#include "benchapplication.h"
#include "benchdirectory.h"
#include "enginefloor.h"
#include "processmemory.h"
#include "startuptimer.h"

#include "core/database/connection.h"
#include "core/database/pagecache.h"
#include "core/database/query.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorystore.h"
#include "core/directory/spotfields.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/spotgrid.h"
#include "gui/main/spotspage.h"
#include "gui/main/webpane.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

constexpr int kRuns = 7;

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The main window on its own connection to the benchmark directory, shown,
// with its first load done. A new one starts with an empty page cache.
struct Window {
    Connection connection{directoryConnectionSettings(BenchDirectory::filePath(), BenchDirectory::kKey)};
    MainWindow window;

    Window()
    {
        connection.open();
        window.setConnection(&connection);
        window.resize(1280, 720);
        window.show();
        window.firstShow();
        QCoreApplication::processEvents();
    }
    SpotsPage *spots() const { return window.spotsPage(); }
    int gridRows() const { return spots()->grid()->model()->rowCount(); }

    // What a click on a region does: the node becomes current, the list is run.
    double click(const QModelIndex &region)
    {
        return timeMs([&] {
            spots()->regionTree()->setCurrentIndex(region);
            spots()->listSpotsOfRegion();
            QCoreApplication::processEvents();
        });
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

// Pairs of figures for one case, the program's and its floor's, each pair
// taken back to back: this machine's speed drifts over minutes, and a pair
// sees the same machine. A case is shown by its median pair: the one whose
// ratio is the median of the pairs' ratios.
struct Pairs {
    QList<double> program;
    QList<double> floor;

    void add(double programFigure, double floorFigure)
    {
        program.append(programFigure);
        floor.append(floorFigure);
    }
    static double median(QList<double> values)
    {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? 0 : values.at(values.size() / 2);
    }
    double ratio(qsizetype i) const { return floor.at(i) > 0 ? program.at(i) / floor.at(i) : 0; }
    qsizetype medianPair() const
    {
        QList<qsizetype> order;
        for (qsizetype i = 0; i < program.size(); ++i)
            order.append(i);
        std::sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) { return ratio(a) < ratio(b); });
        return order.value(order.size() / 2, -1);
    }
};

struct Line {
    Line(QString what, const Pairs &pairs, QString unit, QString floorMeaning,
         std::optional<double> limit = std::nullopt)
        : what(std::move(what)), unit(std::move(unit)), floorMeaning(std::move(floorMeaning)), limit(limit)
    {
        const qsizetype i = pairs.medianPair();
        if (i >= 0) {
            program = pairs.program.at(i);
            floor = pairs.floor.at(i);
            ratio = pairs.ratio(i);
        }
    }
    QString what;
    double program = 0;
    double floor = 0;
    double ratio = 0;
    QString unit;
    QString floorMeaning;
    std::optional<double> limit; // the ratio's target, where there is one
};

QString cell(double v, const QString &unit)
{
    return unit == QLatin1String("ms") ? QString::number(v, 'f', v < 10 ? 2 : 0) + QStringLiteral(" ms")
                                       : QString::number(v, 'f', 2) + QLatin1Char(' ') + unit;
}

class Comparison {
public:
    void add(Line line) { m_lines.append(std::move(line)); }
    void print(QTextStream &out) const
    {
        out << "| Case | Program | Floor | Floor is | Ratio | Target | Met |\n"
               "|---|---:|---:|---|---:|---:|:-:|\n";
        for (const Line &l : m_lines) {
            const double ratio = l.ratio;
            out << "| " << l.what << " | " << cell(l.program, l.unit) << " | " << cell(l.floor, l.unit) << " | "
                << l.floorMeaning << " | " << QString::number(ratio, 'f', 2) << " | "
                << (l.limit ? QStringLiteral("≤ %1").arg(*l.limit) : QStringLiteral("–")) << " | "
                << (l.limit ? (ratio <= *l.limit ? "yes" : "**no**") : "") << " |\n";
        }
    }

private:
    QList<Line> m_lines;
};

const QString kEverySpot = QStringLiteral("select * from fish");

void compareListViews(Comparison &table, const EngineFloor &engine)
{
    // A warm floor runs the statement on a connection whose page cache
    // already holds the file, as the program's does after its first read.
    const qint64 cacheKiB =
        PageCache::cacheKiB(QFileInfo(BenchDirectory::filePath()).size(), PageCache::defaultBudgetBytes());
    auto warmFloor = [&](const QString &sql, const EngineFloor::Params &params = {}) {
        return engine.warm(sql, params, 1, kEverySpot, cacheKiB).ms;
    };
    auto coldFloor = [&](const QString &sql, const EngineFloor::Params &params = {}, qint64 limit = -1) {
        return engine.cold(sql, params, 1, limit).ms;
    };
    const QString firstList = QStringLiteral(
        "select fish.reservoir, fish.scale, fish.manage, fish.address, fish.connect, "
        "fish.phone, fish.yq, fish.add_time, fish.bz, fish.id from fish");
    const QString searchSql = QStringLiteral("select * from fish where reservoir\tlike :res or jm like :jm");
    const QString searchText = QStringLiteral("hltsk99999");
    const QString searchPattern = QLatin1Char('%') + searchText + QLatin1Char('%');
    const EngineFloor::Params searchParams = {{QStringLiteral("res"), searchPattern},
                                              {QStringLiteral("jm"), searchPattern}};
    const QString managed = QStringLiteral("select * from fish where manage like :mg");

    Pairs open, first, second, secondWarm, middle, search, searchWarm, refresh;
    for (int i = 0; i < kRuns; ++i) {
        {
            Window w;
            const double opened = timeMs([&] {
                w.spots()->spotList().openFirstList();
                QCoreApplication::processEvents();
            });
            open.add(opened, coldFloor(firstList, {}, Query::kFetchBlock));
            const double firstClick = w.click(w.topRegion(0));
            first.add(firstClick, coldFloor(kEverySpot));
            const double secondClick = w.click(w.topRegion(1));
            second.add(secondClick, firstClick);
            secondWarm.add(secondClick, warmFloor(kEverySpot));

            const QModelIndex middleRegion = w.middleRegion();
            const QString middleName = middleRegion.data().toString();
            const double middleClick = w.click(middleRegion);
            middle.add(middleClick,
                       warmFloor(managed, {{QStringLiteral("mg"), QLatin1Char('%') + middleName + QLatin1Char('%')}}));

            const double searched = timeMs([&] {
                w.spots()->searchSpots(searchText);
                QCoreApplication::processEvents();
            });
            searchWarm.add(searched, warmFloor(searchSql, searchParams));

            // An edit saved, then the list run again as the editor's save does.
            w.click(w.topRegion(0));
            SpotList &list = w.spots()->spotList();
            list.query().setCurrentRow(list.count() / 2);
            const DirectoryStore::StoredSpot stored = w.spots()->store().spotForEditing(list.currentSpotId());
            SpotFields fields = stored.fields;
            fields.remarks += QStringLiteral("。");
            (void)w.spots()->store().updateSpot(list.currentSpotId(), stored.regionKey, fields);
            const double refreshed = timeMs([&] {
                list.refresh();
                QCoreApplication::processEvents();
            });
            refresh.add(refreshed, warmFloor(kEverySpot));
        }
        {
            Window w;
            const double searched = timeMs([&] {
                w.spots()->searchSpots(searchText);
                QCoreApplication::processEvents();
            });
            search.add(searched, coldFloor(searchSql, searchParams));
        }
    }
    const QString ms = QStringLiteral("ms");
    const QString fresh = QStringLiteral("same statement, fresh connection");
    const QString cached = QStringLiteral("same statement, page cache warm");
    table.add({QStringLiteral("Opening the list (first 30 rows, shown)"), open, ms,
               QStringLiteral("30 rows, fresh connection")});
    table.add({QStringLiteral("Top-level click (every spot, read and counted)"), first, ms, fresh, 1.1});
    table.add({QStringLiteral("Second click, another top-level region"), second, ms,
               QStringLiteral("the program's first click"), 0.5});
    table.add({QStringLiteral("Second click, against the engine with the file cached"), secondWarm, ms, cached});
    table.add({QStringLiteral("Middle-node click (after a first click)"), middle, ms, cached});
    table.add({QStringLiteral("Search by initials, first thing after start"), search, ms, fresh, 1.1});
    table.add({QStringLiteral("Search by initials, after a click"), searchWarm, ms, cached, 1.1});
    table.add({QStringLiteral("Refresh of every spot after an edit"), refresh, ms, cached});
}

void compareMemory(Comparison &table, const EngineFloor &engine)
{
    Window w;
    w.click(w.topRegion(0));
    // Once the file is cached, what a fully read list adds is the list.
    w.spots()->spotList().query().close();
    RowStore::releasePooledMemory();
    const qint64 before = ProcessMemory::residentBytesAfterTrim();
    w.click(w.topRegion(0));
    const qint64 after = ProcessMemory::residentBytesAfterTrim();
    const EngineFloor::Run text = engine.cold(kEverySpot, {}, 1);
    Pairs memory;
    memory.add(double(after - before) / double(text.textBytes), 1.0);
    table.add({QStringLiteral("Memory held by the full list, per byte of its text (%1 MiB of text)")
                   .arg(double(text.textBytes) / (1 << 20), 0, 'f', 0),
               memory, QStringLiteral("B"), QStringLiteral("one byte per byte of text"), 1.5});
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
    compareListViews(table, engine);
    compareMemory(table, engine);
    compareStartUp(table, QCoreApplication::applicationDirPath(), engine);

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
