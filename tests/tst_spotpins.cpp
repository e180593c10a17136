// The map's pins: what a view shows of a list's positions (each spot on its
// own where they lie apart, clusters where they crowd, never more than a
// screenful of markers), in the datum of the tiles, the positions of a list
// read by its keys, and the spots near a point.

#include "core/database/rowblock.h"
#include "core/database/rowset.h"
#include "core/directory/listedpositions.h"
#include "core/directory/nearbyspots.h"
#include "core/geo/geodistance.h"
#include "core/geo/datumconversion.h"
#include "core/geo/spotpins.h"
#include "support/coretest.h"
#include "support/fixture.h"

#include <QTest>

#include <numeric>

namespace {
std::vector<SpotPins::Spot> spotsAt(const QList<std::pair<double, double>> &lngLats)
{
    std::vector<SpotPins::Spot> spots;
    for (qsizetype i = 0; i < lngLats.size(); ++i)
        spots.push_back({qint64(i + 1), *GeoPosition::fromDegrees(lngLats[i].first, lngLats[i].second), int(i)});
    return spots;
}

int spotsShown(const QList<SpotPins::Marker> &markers)
{
    return std::accumulate(markers.begin(), markers.end(), 0, [](int n, const SpotPins::Marker &m) { return n + m.count; });
}

// Around Wuhan, about a screen at zoom 9.
const SpotPins::View kWuhan{9, 113.5, 29.8, 115.0, 31.0};

// A list of spots as the grid holds it: the key in column "id".
RowSet listOf(const QStringList &keys)
{
    RowSet rows({QStringLiteral("id"), QStringLiteral("reservoir")});
    auto block = std::make_shared<RowBlock>(2);
    for (const QString &key : keys) {
        const QByteArray k = key.toUtf8();
        block->append(QList<QByteArrayView>{k, "name"});
    }
    rows.append(block);
    return rows;
}
} // namespace

class TestSpotPins : public QObject {
    Q_OBJECT
private slots:
    // Spots apart are single pins with their key and row; spots that crowd
    // into one place are one cluster counting them, whose box holds them.
    void apartSinglyCrowdedAsClusters()
    {
        QList<std::pair<double, double>> at{{114.0, 30.0}, {114.6, 30.6}};
        for (int i = 0; i < 50; ++i)
            at.append({114.30 + i * 0.0001, 30.50 + i * 0.0001});
        const SpotPins pins(spotsAt(at), GeoDatum::Wgs84);
        QCOMPARE(pins.size(), std::size_t(52));
        const QList<SpotPins::Marker> markers = pins.markers(kWuhan);
        QCOMPARE(markers.size(), 3);
        QCOMPARE(spotsShown(markers), 52);
        for (const SpotPins::Marker &m : markers) {
            if (m.count == 1) {
                QVERIFY(m.spot == 1 || m.spot == 2);
                QCOMPARE(m.row, int(m.spot - 1));
                QVERIFY(qAbs(m.at.longitude - at[m.row].first) < 1e-9);
                QVERIFY(qAbs(m.at.latitude - at[m.row].second) < 1e-9);
            } else {
                QCOMPARE(m.count, 50);
                QVERIFY(m.west >= 114.30 - 1e-9 && m.east <= 114.3049 + 1e-9);
                QVERIFY(m.south >= 30.50 - 1e-9 && m.north <= 30.5049 + 1e-9);
                QVERIFY(m.at.longitude > m.west && m.at.longitude < m.east);
            }
        }
        // Close up, the crowd is single pins again.
        const QList<SpotPins::Marker> close = pins.markers({18, 114.2995, 30.4995, 114.3055, 30.5055});
        QCOMPARE(close.size(), 50);
        QVERIFY(std::all_of(close.begin(), close.end(), [](const SpotPins::Marker &m) { return m.count == 1; }));
    }

    // Only what is in view (and a cell around it) is shown; a view across
    // the 180th meridian takes every longitude.
    void onlyTheView()
    {
        const SpotPins pins(spotsAt({{114.3, 30.5}, {2.35, 48.85}, {179.9, -16.5}, {-179.9, -16.6}}), GeoDatum::Wgs84);
        const QList<SpotPins::Marker> wuhan = pins.markers(kWuhan);
        QCOMPARE(wuhan.size(), 1);
        QCOMPARE(wuhan[0].spot, qint64(1));
        QCOMPARE(spotsShown(pins.markers({3, 170.0, -30.0, -170.0, 0.0})), 2);
        QCOMPARE(spotsShown(pins.markers({1, -180.0, -85.0, 180.0, 85.0})), 4);
    }

    // However many spots are listed, a view gets a screenful of markers;
    // close up past the point where every spot shows singly, too many in
    // view are clustered still.
    void aLongListShowsAsClusters()
    {
        std::vector<SpotPins::Spot> spots;
        const int n = 200'000;
        spots.reserve(n);
        for (int i = 0; i < n; ++i)
            spots.push_back({i + 1, *GeoPosition::fromDegrees(73.0 + (i % 997) * 0.062, 18.0 + (i / 997) * 0.17), i});
        const SpotPins pins(spots, GeoDatum::Wgs84);
        const QList<SpotPins::Marker> china = pins.markers({4, 70.0, 15.0, 140.0, 55.0});
        QVERIFY(china.size() < 1000);
        QCOMPARE(spotsShown(china), n);

        std::vector<SpotPins::Spot> dense;
        for (int i = 0; i < 5000; ++i)
            dense.push_back({i + 1, *GeoPosition::fromDegrees(114.3 + (i % 70) * 0.00001, 30.5 + (i / 70) * 0.00001), i});
        const SpotPins crowd(dense, GeoDatum::Wgs84);
        const QList<SpotPins::Marker> near = crowd.markers({SpotPins::kClusterlessZoom, 114.29, 30.49, 114.31, 30.51});
        QVERIFY(near.size() < SpotPins::kMaxMarkers);
        QCOMPARE(spotsShown(near), 5000);
        // A view far larger than its zoom shows (no page asks for one) is
        // answered with coarser cells, not a grid without end.
        QCOMPARE(spotsShown(pins.markers({22, -180.0, -85.0, 180.0, 85.0})), n);
    }

    // Pins stand where the tiles draw the spot: a GCJ-02 map has them moved
    // by the datum's offset; the key finds the pin and the list's row.
    void pinsInTheTilesDatum()
    {
        const std::vector<SpotPins::Spot> spots = spotsAt({{114.3108, 30.5184}, {2.35, 48.85}});
        const SpotPins wgs(spots, GeoDatum::Wgs84);
        const SpotPins gcj(spots, GeoDatum::Gcj02);
        const DatumConversion::LngLat expected = DatumConversion::convert(DatumConversion::LngLat{114.3108, 30.5184}, GeoDatum::Wgs84, GeoDatum::Gcj02);
        QVERIFY(gcj.pinOf(1));
        QVERIFY(qAbs(gcj.pinOf(1)->longitude - expected.longitude) < 1e-9);
        QVERIFY(qAbs(gcj.pinOf(1)->latitude - expected.latitude) < 1e-9);
        QVERIFY(qAbs(gcj.pinOf(1)->longitude - wgs.pinOf(1)->longitude) > 0.003);
        // Outside China the datums agree.
        QVERIFY(qAbs(gcj.pinOf(2)->longitude - 2.35) < 1e-9);
        QCOMPARE(gcj.rowOf(2), 1);
        QCOMPARE(gcj.rowOf(3), -1);
        QVERIFY(!gcj.pinOf(3));
        QVERIFY(qAbs(wgs.bounds().west - 2.35) < 1e-9 && qAbs(wgs.bounds().north - 48.85) < 1e-9);
    }

    // The positions of a list: those of its spots that have one, whether
    // read by key (a short list) or from every position (a long one); a
    // directory without the table gives none, and a cell that is no key is
    // passed over.
    void aListsPositions_data()
    {
        QTest::addColumn<int>("padding"); // keys of no spot added to the list
        QTest::newRow("by key") << 0;
        QTest::newRow("every position") << ListedPositions::kByKeyLimit + 10;
    }
    void aListsPositions()
    {
        QFETCH(int, padding);
        Fixture fixture(Fixture::smallDirectory());
        Session session(fixture);
        QVERIFY(ListedPositions::read(session.connection, listOf({"1", "2", "3"})).empty());
        fixture.exec(QStringLiteral(
            "CREATE TABLE fish_position (fish_id INTEGER PRIMARY KEY, longitude REAL NOT NULL, latitude REAL NOT NULL);"
            "INSERT INTO fish_position VALUES (1, 114.4, 30.4), (3, 114.35, 31.0), (4, 113.4, 29.8), (99, 1, 1);"));
        QStringList keys{"3", "1", "2", "x"};
        for (int i = 0; i < padding; ++i)
            keys.append(QString::number(1000 + i));
        std::vector<SpotPins::Spot> spots = ListedPositions::read(session.connection, listOf(keys));
        std::sort(spots.begin(), spots.end(), [](const auto &a, const auto &b) { return a.key < b.key; });
        QCOMPARE(spots.size(), std::size_t(2));
        QCOMPARE(spots[0].key, qint64(1));
        QCOMPARE(spots[0].row, 1);
        QCOMPARE(spots[0].position.text(), QStringLiteral("30.4, 114.4"));
        QCOMPARE(spots[1].key, qint64(3));
        QCOMPARE(spots[1].row, 0);
    }

    // The spots within a distance, nearest first with their distance; a
    // position whose spot is gone is not one, and a circle across the 180th
    // meridian takes both sides.
    void nearbySpots_data()
    {
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QStringList>("found"); // spot keys, nearest first
        QTest::newRow("50 km around 汤逊湖") << 114.4 << 30.4 << 50000.0 << QStringList{"1", "2", "3"};
        QTest::newRow("10 km") << 114.4 << 30.4 << 10000.0 << QStringList{"1"};
        QTest::newRow("a little off") << 114.41 << 30.41 << 200.0 << QStringList{};
        QTest::newRow("across the 180th meridian") << 180.0 << -16.5 << 5000.0 << QStringList{"5", "4"};
    }
    void nearbySpots()
    {
        QFETCH(double, longitude);
        QFETCH(double, latitude);
        QFETCH(double, radius);
        QFETCH(QStringList, found);
        Fixture fixture(Fixture::smallDirectory());
        Session session(fixture);
        const GeoPosition centre = *GeoPosition::fromDegrees(longitude, latitude);
        QVERIFY(NearbySpots::find(session.connection, centre, radius).empty()); // no table yet
        fixture.exec(QStringLiteral(
            "CREATE TABLE fish_position (fish_id INTEGER PRIMARY KEY, longitude REAL NOT NULL, latitude REAL NOT NULL);"
            "INSERT INTO fish_position VALUES (1, 114.4, 30.4), (2, 114.1, 30.3), (3, 114.3, 30.1), (4, -179.99, -16.5),"
            " (5, 179.995, -16.5), (99, 114.41, 30.41);"));
        const std::vector<NearbySpots::Found> spots = NearbySpots::find(session.connection, centre, radius);
        QStringList keys;
        double last = 0;
        for (const NearbySpots::Found &spot : spots) {
            keys.append(spot.spotId);
            QVERIFY(spot.metres >= last && spot.metres <= radius);
            QCOMPARE(spot.metres, GeoDistance::metres(centre, spot.position));
            last = spot.metres;
        }
        QCOMPARE(keys, found);
        if (!spots.empty() && spots[0].spotId == u"1") {
            QCOMPARE(spots[0].name, QStringLiteral("汤逊湖"));
            QCOMPARE(spots[0].regionId, QStringLiteral("3"));
            QCOMPARE(spots[0].address, QStringLiteral("湖北省武汉市江夏区汤逊湖"));
        }
    }
};

TENKARO_CORE_TEST_MAIN(TestSpotPins)
#include "tst_spotpins.moc"
