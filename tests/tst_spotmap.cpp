// The 钓场地图 page in the real browser engine, with its tiles from an
// MBTiles file the test makes: the list's spots as pins, a pin's click and
// the grid's current row both ways, a spot's texts never taken for code,
// and the plain background with its note when there are no tiles.

#include "core/geo/datumconversion.h"
#include "gui/dialogs/spoteditor.h"
#include "gui/main/webpane.h"
#include "gui/map/nearbyspotsdialog.h"
#include "gui/map/positionpicker.h"
#include "gui/map/mapprofile.h"
#include "gui/map/spotmappage.h"
#include "gui/map/spotmapview.h"
#include "support/dialogs.h"
#include "support/fixture.h"
#include "support/harness.h"
#include "support/mbtilesfixture.h"
#include "support/testmain.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
const QString kScriptName = QStringLiteral("</script><script>window.pwned = 1</script>");
const QString kScriptAddress = QStringLiteral("<img src=x onerror=\"window.pwned = 2\">");

QString positionedDirectory()
{
    return Fixture::smallDirectory()
           + QStringLiteral(
               "INSERT INTO fish (id, qyid, reservoir, scale, manage, address, connect, phone, yq, bz, jm, add_time) VALUES"
               " (6, 3, '%1', '小', '', '%2', '', '', '一般', '', 'S', '2016-1-1');\n"
               "CREATE TABLE fish_position (fish_id INTEGER PRIMARY KEY, longitude REAL NOT NULL, latitude REAL NOT NULL);\n"
               "INSERT INTO fish_position VALUES (1, 114.40, 30.40), (2, 114.30, 30.10), (6, 114.10, 30.30),"
               " (4, 113.40, 29.80), (99, 114.2, 30.2);\n")
                 .arg(QString(kScriptName).replace(u'\'', QStringLiteral("''")),
                      QString(kScriptAddress).replace(u'\'', QStringLiteral("''")));
}

void writeConfig(const QString &lines)
{
    QFile file(QStringLiteral("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[setting]\n" + lines.toUtf8());
}

// A map of one tile in tiles.mbtiles, named by config.ini with `more` lines.
void useTileFile(const QString &more = {})
{
    writeConfig(QStringLiteral("mbtiles=tiles.mbtiles\n") + more);
    MbTilesFixture::write(QStringLiteral("tiles.mbtiles"), {{0, 0, 0, MbTilesFixture::pngTile()}},
                          QStringLiteral("('minzoom', '0'), ('maxzoom', '0')"));
}

// What `script` gives in the page, as JSON text; a null value when it has
// not answered in time.
QJsonValue evaluate(QWebEngineView *view, const QString &script)
{
    auto answer = std::make_shared<std::optional<QString>>();
    view->page()->runJavaScript(QStringLiteral("JSON.stringify((function () { %1 })())").arg(script),
                                [answer](const QVariant &v) { *answer = v.toString(); });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 20000))
        return QJsonValue();
    return QJsonDocument::fromJson("[" + (*answer)->toUtf8() + "]").array().at(0);
}

// The map's markers as Leaflet holds them, singles by key.
QJsonArray shown(QWebEngineView *view)
{
    return evaluate(view, QStringLiteral("return window.spotMap.shown ? window.spotMap.shown() : null;")).toArray();
}

QJsonObject pinOf(QWebEngineView *view, const QString &spot)
{
    for (const QJsonValue &m : shown(view))
        if (m.toObject().value("spot").toString() == spot)
            return m.toObject();
    return {};
}

// Clicks the pin of `spot` as a mouse does, through the page's DOM.
bool clickPin(QWebEngineView *view, const QString &spot)
{
    return evaluate(view, QStringLiteral("const pin = document.querySelector('.leaflet-marker-icon[data-spot=\"%1\"]');"
                                         "if (!pin) return false;"
                                         "pin.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));"
                                         "return true;")
                              .arg(spot))
        .toBool();
}

QString popupText(QWebEngineView *view)
{
    return evaluate(view, QStringLiteral("const p = document.querySelector('.leaflet-popup-content');"
                                         "return p ? p.textContent : '';"))
        .toString();
}
} // namespace

class TestSpotMap : public TenkaroTest {
    Q_OBJECT

    // The window on the fixture, its map page shown and its pins read for
    // the region `region`.
    struct MapWindow {
        [[nodiscard]] bool open(const QString &region)
        {
            page = w->spotMapPage();
            if (!focusRegion(w, region))
                return false;
            w.spots()->listSpotsOfRegion();
            if (!w.settle())
                return false;
            w->pages()->setCurrentWidget(page);
            if (!QTest::qWaitFor([&] { return page->mapView()->isReady(); }, 30000))
                return false;
            view = page->mapView()->view();
            return QTest::qWaitFor([&] { return page->pins() && !page->isReadingPositions(); }, 20000);
        }
        MainWindowHarness w;
        SpotMapPage *page = nullptr;
        QWebEngineView *view = nullptr;
    };

private slots:
    void initTestCase() { WebPane::setEngineEnabled(true); }
    void cleanupTestCase() { WebPane::setEngineEnabled(false); }

    // The pins of a region's list stand where its spots are, one each; a
    // spot without a position has none, and the line above says so.
    void theListsSpotsArePins()
    {
        Fixture fixture(positionedDirectory());
        useTileFile(QStringLiteral("mapattribution=测试底图\n"));
        MapWindow m;
        QVERIFY(m.open(QStringLiteral("湖北省")));
        // A top-level region lists every spot.
        QCOMPARE(m.page->summary()->text(), QStringLiteral("地图上标出本列表中有经纬度的 4 处钓场（共 6 处）。"));
        QTRY_COMPARE_WITH_TIMEOUT(shown(m.view).size(), 4, 20000);
        const QList<std::tuple<QString, double, double>> expected{
            {"1", 114.40, 30.40}, {"2", 114.30, 30.10}, {"6", 114.10, 30.30}, {"4", 113.40, 29.80}};
        for (const auto &[spot, lng, lat] : expected) {
            const QJsonObject pin = pinOf(m.view, spot);
            QVERIFY2(!pin.isEmpty(), qPrintable(spot));
            QVERIFY(qAbs(pin.value("lng").toDouble() - lng) < 1e-7);
            QVERIFY(qAbs(pin.value("lat").toDouble() - lat) < 1e-7);
        }
        QCOMPARE(pinOf(m.view, "1").value("title").toString(), QStringLiteral("汤逊湖"));
        QCOMPARE(evaluate(m.view, "return document.querySelectorAll('.leaflet-marker-icon[data-spot]').length;").toInt(), 4);

        // The tiles come from the file, through the program's scheme, with
        // the credit config.ini gives; no note.
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(m.view, "return document.querySelectorAll('img.leaflet-tile-loaded').length;").toInt() > 0, 20000);
        QVERIFY(evaluate(m.view, "return document.querySelector('img.leaflet-tile').src;")
                    .toString()
                    .startsWith(QStringLiteral("tenkaro-map://app/tiles/0/0/0")));
        QCOMPARE(evaluate(m.view, "return document.getElementById('credit').textContent;").toString(),
                 QStringLiteral("测试底图"));
        QCOMPARE(evaluate(m.view, "return document.getElementById('note').hidden;").toBool(), true);

        // Another list: its pins alone.
        QVERIFY(focusRegion(m.w, QStringLiteral("荆州市")));
        m.w.spots()->listSpotsOfRegion();
        QVERIFY(m.w.settle());
        QTRY_COMPARE_WITH_TIMEOUT(m.page->summary()->text(),
                                  QStringLiteral("地图上标出本列表中有经纬度的 1 处钓场（共 1 处）。"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(shown(m.view).size(), 1, 20000);
        QVERIFY(!pinOf(m.view, "4").isEmpty());
    }

    // A click on a pin makes its spot the grid's current row and opens its
    // popup; a new current row is centred and marked.
    void pinsAndTheCurrentRowFollowEachOther()
    {
        Fixture fixture(positionedDirectory());
        useTileFile();
        MapWindow m;
        QVERIFY(m.open(QStringLiteral("湖北省")));
        QTRY_COMPARE_WITH_TIMEOUT(shown(m.view).size(), 4, 20000);

        QVERIFY(clickPin(m.view, "2"));
        QTRY_COMPARE_WITH_TIMEOUT(m.w.current(QStringLiteral("reservoir")), QStringLiteral("斧头湖"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(popupText(m.view).contains(QStringLiteral("斧头湖")), 20000);
        const QString popup = popupText(m.view);
        QVERIFY2(popup.contains(QStringLiteral("钓场规模：大")) && popup.contains(QStringLiteral("鱼情：一般"))
                     && popup.contains(QStringLiteral("具体地址：湖北省武汉市江夏区斧头湖")),
                 qPrintable(popup));

        QVERIFY(selectSpot(m.w, QStringLiteral("洪湖")));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(m.view, "const c = document.querySelector('[data-current]'); return c ? c.dataset.current : '';")
                .toString(),
            QStringLiteral("4"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(m.view, "const map = window.spotMap.map;"
                             "const at = map.latLngToContainerPoint([29.8, 113.4]);"
                             "return at.distanceTo(map.getSize().divideBy(2)) < 2;")
                .toBool(),
            20000);
        // A spot without a position has no mark.
        QVERIFY(selectSpot(m.w, QStringLiteral("木兰湖")));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m.view, "return document.querySelectorAll('[data-current]').length;").toInt(), 0,
                                  20000);

        // 在地图上显示 from the grid brings the page back, on the current spot.
        m.w->pages()->setCurrentIndex(0);
        QVERIFY(selectSpot(m.w, QStringLiteral("汤逊湖")));
        m.page->showOnMapAction()->trigger();
        QCOMPARE(m.w->pages()->currentWidget(), m.page);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(m.view, "const c = document.querySelector('[data-current]'); return c ? c.dataset.current : '';")
                .toString(),
            QStringLiteral("1"), 20000);
    }

    // A spot's texts reach the page as data over the channel and are set as
    // text: a name written as script is a name.
    void aSpotNamedLikeScriptIsText()
    {
        Fixture fixture(positionedDirectory());
        useTileFile();
        MapWindow m;
        QVERIFY(m.open(QStringLiteral("江夏区")));
        QTRY_COMPARE_WITH_TIMEOUT(shown(m.view).size(), 3, 20000);
        QCOMPARE(pinOf(m.view, "6").value("title").toString(), kScriptName);
        QCOMPARE(evaluate(m.view, "return document.querySelector('[data-spot=\"6\"]').title;").toString(), kScriptName);
        QVERIFY(clickPin(m.view, "6"));
        QTRY_VERIFY_WITH_TIMEOUT(popupText(m.view).contains(kScriptName), 20000);
        QVERIFY(popupText(m.view).contains(QStringLiteral("具体地址：") + kScriptAddress));
        QCOMPARE(evaluate(m.view, "return document.querySelectorAll('.leaflet-popup-content img, .leaflet-popup-content script').length;")
                     .toInt(),
                 0);
        QTest::qWait(300);
        QCOMPARE(evaluate(m.view, "return window.pwned === undefined;").toBool(), true);
        QCOMPARE(evaluate(m.view, "return document.title;").toString(), QStringLiteral("钓场地图"));
    }

    // Without tiles the pins stand on the plain background, and a short
    // note says why and what to do.
    void withoutTilesAPlainBackgroundAndANote_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("note");
        QTest::newRow("no network")
            << "maptiles=http://127.0.0.1:9/{z}/{x}/{y}.png\n"
            << "地图底图没有载入（可能没有网络）。钓场照常标在空白底图上；要在没有网络时使用地图，"
               "请在 config.ini 中用 mbtiles= 指定离线地图文件。";
        QTest::newRow("no MBTiles file")
            << "mbtiles=missing.mbtiles\n"
            << "离线地图文件“%1”无法使用：文件不存在。钓场照常标在空白底图上。";
    }
    void withoutTilesAPlainBackgroundAndANote()
    {
        QFETCH(QString, config);
        QFETCH(QString, note);
        Fixture fixture(positionedDirectory());
        writeConfig(config);
        MapWindow m;
        QVERIFY(m.open(QStringLiteral("湖北省")));
        QTRY_COMPARE_WITH_TIMEOUT(shown(m.view).size(), 4, 20000);
        const QString expected = note.arg(QDir::toNativeSeparators(QDir(fixture.folder()).filePath("missing.mbtiles")));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(m.view, "const n = document.getElementById('note'); return n.hidden ? '' : n.textContent;").toString(),
            expected, 30000);
    }

    // 在地图上选取… in the spot editor: the map opens on the spot's pin, in
    // the tiles' datum (GCJ-02 here); a click and a dragged pin set the
    // position, turned back into WGS-84; 取消 keeps the fields.
    void pickingAPositionInTheEditor()
    {
        Fixture fixture(positionedDirectory());
        useTileFile(QStringLiteral("mapdatum=gcj02\n"));
        MainWindowHarness w;
        QVERIFY(selectSpot(w, QStringLiteral("汤逊湖")));
        const auto pickedPin = [](PositionPicker *p) {
            const QJsonObject at = evaluate(p->mapView()->view(),
                                            "const m = document.querySelector('[data-picked]');"
                                            "if (!m) return null; const at = window.spotMap.picked.getLatLng();"
                                            "return {lat: at.lat, lng: at.lng};")
                                       .toObject();
            return DatumConversion::LngLat{at.value("lng").toDouble(), at.value("lat").toDouble()};
        };
        const auto asStored = [](DatumConversion::LngLat gcj) {
            return *DatumConversion::convert(*GeoPosition::fromDegrees(gcj.longitude, gcj.latitude), GeoDatum::Gcj02,
                                             GeoDatum::Wgs84);
        };
        GeoPosition expected = *GeoPosition::fromDegrees(0, 0);
        QVERIFY(withDialog<SpotEditor>([&] { w.commands()->modifySpot(); }, [&](SpotEditor *d) {
            QCOMPARE(d->pickOnMapButton->text(), QStringLiteral("在地图上选取…"));
            // 取消 leaves the fields as they were.
            QVERIFY(withDialog<PositionPicker>([&] { QTest::mouseClick(d->pickOnMapButton, Qt::LeftButton); },
                                               [&](PositionPicker *p) { p->buttons()->rejected(); }));
            QCOMPARE(d->longitudeEdit->text(), QStringLiteral("114.4"));

            QVERIFY(withDialog<PositionPicker>([&] { QTest::mouseClick(d->pickOnMapButton, Qt::LeftButton); }, [&](PositionPicker *p) {
                QTRY_VERIFY_WITH_TIMEOUT(p->mapView()->isReady(), 30000);
                QWebEngineView *view = p->mapView()->view();
                const DatumConversion::LngLat start = pickedPin(p);
                const DatumConversion::LngLat drawn =
                    DatumConversion::convert(DatumConversion::LngLat{114.4, 30.4}, GeoDatum::Wgs84, GeoDatum::Gcj02);
                QVERIFY(qAbs(start.longitude - drawn.longitude) < 1e-7 && qAbs(start.latitude - drawn.latitude) < 1e-7);
                QCOMPARE(p->positionLabel()->text(), QStringLiteral("经度 114.4，纬度 30.4"));

                // A click a little to the north-east, with the mouse.
                const QJsonObject point = evaluate(view, "const at = window.spotMap.map.latLngToContainerPoint([30.42, 114.42]);"
                                                         "return {x: at.x, y: at.y};")
                                              .toObject();
                QWidget *surface = view->focusProxy();
                QVERIFY(surface);
                QTest::mouseClick(surface, Qt::LeftButton, {},
                                  QPoint(qRound(point.value("x").toDouble()), qRound(point.value("y").toDouble())));
                QTRY_VERIFY_WITH_TIMEOUT(qAbs(pickedPin(p).latitude - 30.42) < 1e-3, 20000);
                expected = asStored(pickedPin(p));
                QTRY_COMPARE_WITH_TIMEOUT(p->positionLabel()->text(),
                                          QStringLiteral("经度 %1，纬度 %2").arg(expected.longitudeText(), expected.latitudeText()),
                                          20000);
                QVERIFY(qAbs(expected.longitude() - 114.42) > 0.003); // converted, not taken as it is

                // The pin dragged elsewhere: Leaflet's drag ends where it was dropped.
                evaluate(view, "const pin = window.spotMap.picked; pin.setLatLng([30.35, 114.3]);"
                               "pin.fire('dragend'); return true;");
                expected = asStored({114.3, 30.35});
                QTRY_COMPARE_WITH_TIMEOUT(p->positionLabel()->text(),
                                          QStringLiteral("经度 %1，纬度 %2").arg(expected.longitudeText(), expected.latitudeText()),
                                          20000);
                QTest::mouseClick(p->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }));
            QCOMPARE(d->longitudeEdit->text(), expected.longitudeText());
            QCOMPARE(d->latitudeEdit->text(), expected.latitudeText());
            QCOMPARE(d->positionNote->text(), QStringLiteral("已将地图上的 GCJ-02 坐标换算为 GPS 坐标（WGS-84）。"));
            QTest::mouseClick(d->saveButton, Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(fixture.column("select longitude || ',' || latitude from fish_position where fish_id = 1"),
                 expected.longitudeText() + u',' + expected.latitudeText());
    }

    // 附近的钓场… for a spot without a position starts from the point last
    // clicked on the map.
    void nearbyFromAPointClickedOnTheMap()
    {
        Fixture fixture(positionedDirectory());
        useTileFile();
        MapWindow m;
        QVERIFY(m.open(QStringLiteral("湖北省")));
        QTRY_COMPARE_WITH_TIMEOUT(shown(m.view).size(), 4, 20000); // the list's view, settled
        QVERIFY(selectSpot(m.w, QStringLiteral("木兰湖")));
        const QPoint point(40, m.view->height() - 40);
        const QJsonObject at = evaluate(m.view, QStringLiteral("const at = window.spotMap.map.containerPointToLatLng([%1, %2]);"
                                                               "return {lat: at.lat, lng: at.lng};")
                                                    .arg(point.x())
                                                    .arg(point.y()))
                                   .toObject();
        const GeoPosition clicked = *GeoPosition::fromDegrees(at.value("lng").toDouble(), at.value("lat").toDouble());
        QTest::mouseClick(m.view->focusProxy(), Qt::LeftButton, {}, point);
        QTest::qWait(200); // the click's word over the channel
        QVERIFY(withDialog<NearbySpotsDialog>([&] { m.page->nearbySpotsAction()->trigger(); }, [&](NearbySpotsDialog *d) {
            QCOMPARE(d->longitudeEdit()->text(), clicked.longitudeText());
            QCOMPARE(d->latitudeEdit()->text(), clicked.latitudeText());
        }));
    }

    // Tile servers are told who asks.
    void theUserAgentNamesTheProgram()
    {
        QVERIFY(MapProfile::userAgent().startsWith(QStringLiteral("Tenkaro/")));
        QVERIFY(MapProfile::userAgent().endsWith(QStringLiteral(" (+support@brevisk.cn)")));
    }
};

TENKARO_TEST_MAIN(TestSpotMap)
#include "tst_spotmap.moc"
