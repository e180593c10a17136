// WGS-84, GCJ-02 and BD-09: the published formulas against published points
// both ways, the iterated inverse over China, and no shift outside it.

#include "core/geo/chinaregion.h"
#include "core/geo/datumconversion.h"
#include "core/geo/geodistance.h"
#include "support/coretest.h"

#include <QTest>

using DatumConversion::LngLat;

namespace {

double metresBetween(LngLat a, LngLat b)
{
    return GeoDistance::metres(a.longitude, a.latitude, b.longitude, b.latitude);
}

struct City {
    const char *name;
    double longitude;
    double latitude;
};

// Well inside China, near its ends and borders included.
const City kInside[] = {
    {"Beijing", 116.40, 39.90},   {"Shanghai", 121.47, 31.23}, {"Wuhan", 114.31, 30.59},
    {"Hong Kong", 114.17, 22.32}, {"Macau", 113.54, 22.19},    {"Sanya", 109.51, 18.25},
    {"Haikou", 110.35, 20.02},    {"Urumqi", 87.62, 43.83},    {"Kashgar", 75.99, 39.47},
    {"Lhasa", 91.11, 29.65},      {"Harbin", 126.53, 45.80},   {"Mohe", 122.54, 52.97},
    {"Hunchun", 130.37, 42.86},   {"Dandong", 124.35, 40.00},  {"Kunming", 102.83, 24.88},
    {"Jinghong", 100.80, 22.01},  {"Altay", 88.13, 47.84},     {"Manzhouli", 117.43, 49.59},
    {"Xiamen", 118.09, 24.48},    {"Zhoushan", 122.21, 30.00}, {"Erenhot", 111.98, 43.60},
};

// Neighbours and far places: no shift.
const City kOutside[] = {
    {"Taipei", 121.56, 25.04},       {"Kaohsiung", 120.30, 22.62},  {"Seoul", 126.98, 37.57},
    {"Pyongyang", 125.75, 39.03},    {"Vladivostok", 131.89, 43.12}, {"Khabarovsk", 135.07, 48.48},
    {"Ulaanbaatar", 106.91, 47.92},  {"Osaka", 135.50, 34.69},      {"Hanoi", 105.85, 21.03},
    {"Vientiane", 102.60, 17.97},    {"Mandalay", 96.08, 21.97},    {"Myitkyina", 97.39, 25.38},
    {"Kathmandu", 85.32, 27.70},     {"Thimphu", 89.64, 27.47},     {"Delhi", 77.21, 28.61},
    {"Islamabad", 73.05, 33.69},     {"Almaty", 76.89, 43.24},      {"Bishkek", 74.59, 42.87},
    {"Manila", 120.98, 14.60},       {"London", -0.13, 51.51},      {"New York", -74.01, 40.71},
    {"Sydney", 151.21, -33.87},      {"Null Island", 0, 0},         {"South Pole", 0, -90},
    {"Date line", 180, 10},
};

} // namespace

class TestDatumConversion : public QObject {
    Q_OBJECT
private slots:
    // WGS-84 to GCJ-02 and back.
    void referencePoints_data()
    {
        QTest::addColumn<double>("wgsLng");
        QTest::addColumn<double>("wgsLat");
        QTest::addColumn<double>("gcjLng");
        QTest::addColumn<double>("gcjLat");
        QTest::addColumn<double>("forwardMetres"); // how close the published point is given
        // googollee/eviltransform, python/test.py (TESTS: wgsLat, wgsLng, gcjLat, gcjLng).
        QTest::newRow("eviltransform Shanghai") << 121.5272106 << 31.1774276 << 121.531541859215 << 31.17530398364597
                                                << 1e-3;
        QTest::newRow("eviltransform Shenzhen") << 113.912316 << 22.543847 << 113.9171764808363 << 22.540796131694766
                                                << 1e-3;
        QTest::newRow("eviltransform Beijing") << 116.377817 << 39.911954 << 116.38404722455657 << 39.91334545536069
                                               << 1e-3;
        // wandergis/coordtransform, test/app.js: wgs84togcj02(116.404, 39.915).
        QTest::newRow("coordtransform") << 116.404 << 39.915 << 116.41024449916938 << 39.91640428150164 << 1e-3;
        // Amap's own conversion service, the example of its documentation
        // (lbs.amap.com/api/webservice/guide/api/convert, coordsys=gps), to
        // six decimals: the formula agrees with the service within centimetres.
        QTest::newRow("Amap service 1") << 116.481499 << 39.990475 << 116.487585177952 << 39.991754014757 << 0.1;
        QTest::newRow("Amap service 2") << 116.481499 << 39.990375 << 116.487585177952 << 39.991653917101 << 0.1;
        // The R package geoChina, conv(): Beijing railway station, WGS-84
        // (39.90105, 116.42079) and GCJ-02 (39.90245, 116.42703), five decimals
        // (rdocumentation.org/packages/geoChina/versions/1.3.0/topics/conv).
        QTest::newRow("geoChina Beijing station") << 116.42079 << 39.90105 << 116.42703 << 39.90245 << 1.0;
    }
    void referencePoints()
    {
        QFETCH(double, wgsLng);
        QFETCH(double, wgsLat);
        QFETCH(double, gcjLng);
        QFETCH(double, gcjLat);
        QFETCH(double, forwardMetres);
        const LngLat wgs{wgsLng, wgsLat}, gcj{gcjLng, gcjLat};
        const double forward = metresBetween(DatumConversion::wgs84ToGcj02(wgs), gcj);
        QVERIFY2(forward < forwardMetres, qPrintable(QString::number(forward)));
        // The published GCJ-02 point goes back to the WGS-84 point as closely.
        const double back = metresBetween(DatumConversion::gcj02ToWgs84(gcj), wgs);
        QVERIFY2(back < std::max(forwardMetres, 0.01), qPrintable(QString::number(back)));
    }

    void exactFormula()
    {
        // Where the published values have all their digits, the formula
        // gives them to the last few.
        const LngLat gcj = DatumConversion::wgs84ToGcj02({116.404, 39.915});
        QVERIFY(std::abs(gcj.longitude - 116.41024449916938) < 1e-12);
        QVERIFY(std::abs(gcj.latitude - 39.91640428150164) < 1e-12);
        // wandergis/coordtransform, test/app.js: gcj02tobd09(116.404, 39.915).
        const LngLat bd = DatumConversion::gcj02ToBd09({116.404, 39.915});
        QVERIFY(std::abs(bd.longitude - 116.41036949371029) < 1e-12);
        QVERIFY(std::abs(bd.latitude - 39.92133699351021) < 1e-12);
    }

    // GCJ-02 to BD-09 and back, and WGS-84 to BD-09 and back.
    void baiduReferencePoints()
    {
        // wandergis/coordtransform, test/app.js: the published BD-09 point
        // goes back to (116.404, 39.915).
        const LngLat gcj = DatumConversion::bd09ToGcj02({116.41036949371029, 39.92133699351021});
        QVERIFY(metresBetween(gcj, {116.404, 39.915}) < 0.01);
        // Its one-step approximation bd09togcj02(116.404, 39.915) =
        // (116.39762729119315, 39.90865673957631) is within a metre of the
        // iterated inverse, which meets the forward formula exactly.
        const LngLat inverse = DatumConversion::bd09ToGcj02({116.404, 39.915});
        QVERIFY(metresBetween(inverse, {116.39762729119315, 39.90865673957631}) < 1.0);
        QVERIFY(metresBetween(DatumConversion::gcj02ToBd09(inverse), {116.404, 39.915}) < 0.001);
        // geoChina's Beijing railway station: BD-09 (39.90851, 116.43351),
        // five decimals.
        const LngLat station{116.42079, 39.90105}, stationBd{116.43351, 39.90851};
        QVERIFY(metresBetween(DatumConversion::wgs84ToBd09(station), stationBd) < 2.0);
        QVERIFY(metresBetween(DatumConversion::bd09ToWgs84(stationBd), station) < 2.0);
    }

    // Over a grid across China: the shift is there, of the size expected, and
    // the inverse undoes it within well under a metre. (The grid's steps keep
    // its points off the outline's corners and edges: a point exactly on the
    // outline is shifted, and its shifted point may come back as itself.)
    void inverseAcrossChina()
    {
        int points = 0;
        double worstGcj = 0, worstBd = 0, largestShift = 0, smallestShift = 1e9;
        for (double lat = 18.0; lat <= 53.5; lat += 0.2501) {
            for (double lng = 73.5; lng <= 135.0; lng += 0.2499) {
                if (!ChinaRegion::contains(lng, lat))
                    continue;
                ++points;
                const LngLat wgs{lng, lat};
                const LngLat gcj = DatumConversion::wgs84ToGcj02(wgs);
                const double shift = metresBetween(wgs, gcj);
                largestShift = std::max(largestShift, shift);
                smallestShift = std::min(smallestShift, shift);
                worstGcj = std::max(worstGcj, metresBetween(DatumConversion::gcj02ToWgs84(gcj), wgs));
                const LngLat bd = DatumConversion::wgs84ToBd09(wgs);
                worstBd = std::max(worstBd, metresBetween(DatumConversion::bd09ToWgs84(bd), wgs));
            }
        }
        qInfo("%d points: shift %.0f to %.0f m; inverse off by at most %.2g m (GCJ-02), %.2g m (BD-09)", points,
              smallestShift, largestShift, worstGcj, worstBd);
        QVERIFY(points > 10000);
        QVERIFY(smallestShift > 1.0);
        QVERIFY(largestShift < 1000.0);
        QVERIFY(worstGcj < 0.01);
        QVERIFY(worstBd < 0.01);
    }

    void regionInside()
    {
        for (const City &c : kInside)
            QVERIFY2(ChinaRegion::contains(c.longitude, c.latitude), c.name);
    }

    void noShiftOutside()
    {
        for (const City &c : kOutside) {
            QVERIFY2(!ChinaRegion::contains(c.longitude, c.latitude), c.name);
            const LngLat p{c.longitude, c.latitude};
            const LngLat gcj = DatumConversion::wgs84ToGcj02(p);
            QVERIFY2(gcj.longitude == p.longitude && gcj.latitude == p.latitude, c.name);
            const LngLat wgs = DatumConversion::gcj02ToWgs84(p);
            QVERIFY2(wgs.longitude == p.longitude && wgs.latitude == p.latitude, c.name);
        }
    }

    void positionsRoundTrip()
    {
        const std::optional<GeoPosition> lake = GeoPosition::fromText(u"114.3108", u"30.5184");
        QVERIFY(lake);
        for (GeoDatum datum : {GeoDatum::Gcj02, GeoDatum::Bd09}) {
            const std::optional<GeoPosition> shown = DatumConversion::convert(*lake, GeoDatum::Wgs84, datum);
            QVERIFY(shown);
            QVERIFY(GeoDistance::metres(*lake, *shown) > 100);
            const std::optional<GeoPosition> back = DatumConversion::convert(*shown, datum, GeoDatum::Wgs84);
            QVERIFY(back);
            // Each way is rounded to the unit of 1e-7 degree.
            QVERIFY(std::abs(back->longitudeUnits() - lake->longitudeUnits()) <= 1);
            QVERIFY(std::abs(back->latitudeUnits() - lake->latitudeUnits()) <= 1);
        }
        QCOMPARE(DatumConversion::convert(*lake, GeoDatum::Wgs84, GeoDatum::Wgs84), lake);
        // GCJ-02 straight to BD-09 and back, as Baidu's own formula does it.
        const std::optional<GeoPosition> bd = DatumConversion::convert(*lake, GeoDatum::Gcj02, GeoDatum::Bd09);
        const LngLat direct = DatumConversion::gcj02ToBd09({lake->longitude(), lake->latitude()});
        QVERIFY(std::abs(bd->longitude() - direct.longitude) < 1e-7);
        QVERIFY(std::abs(bd->latitude() - direct.latitude) < 1e-7);
    }
};

TENKARO_CORE_TEST_MAIN(TestDatumConversion)
#include "tst_datumconversion.moc"
