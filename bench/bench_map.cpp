// The 钓场地图 page's targets, in the real browser engine offscreen, on a
// directory of TENKARO_BENCH_MAP_SPOTS positioned spots (default 100,000)
// spread over China: how long after a list is complete its pins are in the
// page; the longest stall of the window's event loop while the map is
// panned and zoomed; the memory the map holds beside the list's own (this
// process: the browser's renderer is a process of its own); and, in core,
// what a view of a million spots shows (clusters, never a million markers).
// Tiles come from an address on this machine that refuses, so nothing is
// asked of a tile server.

#include "benchdirectory.h"
#include "processmemory.h"

#include "core/database/connection.h"
#include "core/directory/directorydatabase.h"
#include "core/geo/spotpins.h"
#include "gui/main/mainwindow.h"
#include "gui/main/regiontree.h"
#include "gui/main/shownspots.h"
#include "gui/main/spotspage.h"
#include "gui/main/webenginesandbox.h"
#include "gui/main/webpane.h"
#include "gui/map/mapscheme.h"
#include "gui/map/spotmappage.h"
#include "gui/map/spotmapview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

int mapSpots()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TENKARO_BENCH_MAP_SPOTS", &ok);
    return ok && n > 0 ? n : 100000;
}

// Runs the event loop until `done`, at most `limitMs`; false when it timed out.
bool runUntil(const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The longest time the event loop went without running a 5 ms timer.
class StallWatch {
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, double(m_since.nsecsElapsed()) / 1e6 - 5);
            m_since.restart();
        });
        m_since.start();
        m_timer.start(5);
    }
    double longestMs() const { return std::max(m_longest, 0.0); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// A script's answer in the page; empty when it gave none in time.
QVariant evaluate(QWebEngineView *view, const QString &script)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
    runUntil([&] { return answer->has_value(); }, 20000);
    return answer->value_or(QVariant());
}

void aMillionSpots()
{
    std::vector<SpotPins::Spot> spots;
    const int n = 1'000'000;
    spots.reserve(n);
    for (int i = 0; i < n; ++i)
        spots.push_back({i + 1, *GeoPosition::fromDegrees(73.5 + (i % 997) * 0.061, 18.2 + (i / 997 % 600) * 0.058), i});
    QElapsedTimer clock;
    clock.start();
    const SpotPins pins(spots, GeoDatum::Gcj02);
    const double madeMs = double(clock.nsecsElapsed()) / 1e6;
    for (const SpotPins::View &view : {SpotPins::View{4, 70, 15, 140, 55}, SpotPins::View{9, 113.5, 29.8, 115.0, 31.0},
                                       SpotPins::View{16, 114.30, 30.55, 114.32, 30.56}}) {
        clock.restart();
        const QList<SpotPins::Marker> markers = pins.markers(view);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        qint64 shown = 0;
        for (const SpotPins::Marker &m : markers)
            shown += m.count;
        std::printf("A million spots, view at zoom %d: %lld markers for %lld spots in view, worked out in %.1f ms "
                    "(off the window's thread)\n",
                    view.zoom, qlonglong(markers.size()), qlonglong(shown), ms);
    }
    std::printf("A million spots: pins made in %.0f ms, %.1f MiB\n", madeMs, double(n) * 32 / (1 << 20));
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    WebEngineSandbox::prepareFor(::geteuid());
    MapScheme::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    WebPane::setEngineEnabled(true);

    const int n = mapSpots();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("fidb.db"));
    BenchDirectory::write(path, BenchDirectory::rows(n)
                                    + QStringLiteral("CREATE TABLE fish_position (fish_id INTEGER PRIMARY KEY, longitude "
                                                     "REAL NOT NULL, latitude REAL NOT NULL);"
                                                     "INSERT INTO fish_position SELECT id, 73.5 + (id % 997) * 0.061, "
                                                     "18.2 + (id / 997 % 600) * 0.058 FROM fish;"));
    QFile config(QDir(dir.path()).filePath(QStringLiteral("config.ini")));
    config.open(QIODevice::WriteOnly);
    config.write("[setting]\nmaptiles=http://127.0.0.1:9/{z}/{x}/{y}.png\n");
    config.close();
    QDir::setCurrent(dir.path());
    std::printf("Map: %d positioned spots\n", n);

    Connection connection(directoryConnectionSettings(path, BenchDirectory::kKey));
    MainWindow window;
    window.setConnection(&connection);
    window.resize(1280, 720);
    window.show();
    window.firstShow();
    SpotsPage *spots = window.spotsPage();
    SpotMapPage *map = window.spotMapPage();
    const auto listed = [&] { return !spots->shownSpots()->isLoading(); };
    runUntil(listed);

    // The engine started on a list of none, so that its own memory is not the map's.
    spots->searchSpots(QStringLiteral("没有这个名字"));
    runUntil(listed);
    window.pages()->setCurrentWidget(map);
    runUntil([&] { return map->mapView()->isReady() && map->pins() && !map->isReadingPositions(); });
    QWebEngineView *view = map->mapView()->view();
    window.pages()->setCurrentWidget(spots);

    const qint64 before = ProcessMemory::residentBytesAfterTrim();
    const auto listEverySpot = [&] {
        spots->regionTree()->setCurrentIndex(spots->regionTree()->model()->index(0, 0));
        spots->listSpotsOfRegion();
    };
    listEverySpot();
    runUntil(listed);
    const qint64 withList = ProcessMemory::residentBytesAfterTrim();

    // Pins after a complete list, the page on screen: until the page holds
    // the markers of its view.
    int markers = 0, markerLists = 0;
    QObject::connect(map, &SpotMapPage::markersShown, [&](int count) {
        markers = count;
        ++markerLists;
    });
    const auto pinsInPage = [&] {
        return evaluate(view, QStringLiteral("window.spotMap.shown().length")).toInt() > 0;
    };
    QElapsedTimer clock;
    clock.start();
    window.pages()->setCurrentWidget(map);
    runUntil([&] { return map->pins() && !map->isReadingPositions() && markers > 0 && pinsInPage(); });
    const double firstPinsMs = double(clock.nsecsElapsed()) / 1e6;
    const qint64 withMap = ProcessMemory::residentBytesAfterTrim();

    // The same list read again with the page on screen: from its end.
    markers = 0;
    const QMetaObject::Connection restart =
        QObject::connect(&spots->shownSpots()->list(), &ShownList::finished, [&] { clock.restart(); });
    listEverySpot();
    runUntil(listed);
    runUntil([&] { return map->pins() && !map->isReadingPositions() && markers > 0 && pinsInPage(); });
    const double afterListMs = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(restart);

    // Panning and zooming: views across China, each until its markers are in.
    StallWatch watch;
    const struct {
        int zoom;
        double lat, lng;
    } views[] = {{4, 35, 105}, {6, 30.5, 114.3}, {8, 31, 121}, {10, 23, 113}, {12, 30.5, 114.3}, {14, 39.9, 116.4},
                 {16, 30.554, 114.309}, {5, 36, 100}, {7, 29, 106}, {9, 34, 108}, {11, 26, 119}, {3, 30, 110}};
    double slowestViewMs = 0;
    for (const auto &v : views) {
        const int before = markerLists;
        clock.restart();
        evaluate(view, QStringLiteral("window.spotMap.map.setView([%1, %2], %3, {animate: false}); 1")
                           .arg(v.lat)
                           .arg(v.lng)
                           .arg(v.zoom));
        runUntil([&] { return markerLists > before; }, 10000);
        slowestViewMs = std::max(slowestViewMs, double(clock.nsecsElapsed()) / 1e6);
    }
    const double stallMs = watch.longestMs();

    const double listMiB = double(withList - before) / (1 << 20);
    const double mapMiB = double(withMap - withList) / (1 << 20);
    std::printf("Pins in the page after the map page is shown on a complete list: %.0f ms (target: 1000 ms)\n", firstPinsMs);
    std::printf("Pins in the page after a list is complete, the map on screen: %.0f ms (target: 1000 ms)\n", afterListMs);
    std::printf("Longest stall of the window's event loop over %d views: %.1f ms (target: 50 ms); slowest view's "
                "markers in %.0f ms\n",
                int(std::size(views)), stallMs, slowestViewMs);
    std::printf("Memory: the list %.1f MiB, the map beside it %.1f MiB: %.2fx (target: at most 1.5x)\n", listMiB, mapMiB,
                listMiB > 0 ? mapMiB / listMiB : 0.0);
    aMillionSpots();
    return 0;
}
