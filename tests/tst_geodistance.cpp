// Distances on the sphere, their text, and the box a "near me" search
// narrows by first: around the poles and across the 180th meridian too.

#include "core/geo/geodistance.h"
#include "support/coretest.h"

#include <QTest>

#include <numbers>

namespace {

// The expected values use the code's own radius, so they scale with it and stay valid if it is
// changed; only the Beijing to Shanghai row has a fixed length.
constexpr double kR = GeoDistance::kEarthRadiusMetres;
constexpr double kPi = std::numbers::pi;

// The result is dereferenced unchecked, so pass only coordinates that fromDegrees accepts.
GeoPosition at(double longitude, double latitude)
{
    return *GeoPosition::fromDegrees(longitude, latitude);
}

// The point `metres` away from `from` on the initial bearing `bearing`
// (degrees from north), on the sphere.
std::pair<double, double> destination(const GeoPosition &from, double bearing, double metres)
{
    // d is the angle the path spans at the Earth's centre, in radians.
    const double d = metres / kR, theta = bearing * kPi / 180;
    const double phi1 = from.latitude() * kPi / 180, lambda1 = from.longitude() * kPi / 180;
    // On bearing 0 this is asin(sin(phi1 + d)), so a path over the pole comes back down in
    // latitude, while atan2 below turns the longitude by 180°.
    const double phi2 = std::asin(std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(theta));
    double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(d) * std::cos(phi1),
                                          std::cos(d) - std::sin(phi1) * std::sin(phi2));
    double longitude = lambda2 * 180 / kPi;
    // Back into -180..180, which box.contains is given: 179.99 + 0.05 = 180.04 becomes -179.96.
    // Exactly 180 or -180 stays as it is.
    while (longitude > 180)
        longitude -= 360;
    while (longitude < -180)
        longitude += 360;
    return {longitude, phi2 * 180 / kPi};
}

} // namespace

// Qt Test runs each slot once per row of its _data slot, or once if it has none. The box is
// checked from two sides: boxHoldsTheCircle fails when it is too small, boxIsTight when it is too
// large.
class TestGeoDistance : public QObject {
    Q_OBJECT
private slots:
    void distances_data()
    {
        // Rows are streamed in column order, and QFETCH finds a column by this exact name and
        // type.
        QTest::addColumn<double>("lng1");
        QTest::addColumn<double>("lat1");
        QTest::addColumn<double>("lng2");
        QTest::addColumn<double>("lat2");
        QTest::addColumn<double>("metres");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("same point") << 114.3108 << 30.5184 << 114.3108 << 30.5184 << 0.0 << 1e-9;
        QTest::newRow("a degree of the equator") << 10.0 << 0.0 << 11.0 << 0.0 << kR * kPi / 180 << 1e-6;
        QTest::newRow("a degree of a meridian") << 114.0 << 30.0 << 114.0 << 31.0 << kR * kPi / 180 << 1e-6;
        QTest::newRow("equator to pole") << 0.0 << 0.0 << 0.0 << 90.0 << kR * kPi / 2 << 1e-6;
        QTest::newRow("antipodes on the equator") << 0.0 << 0.0 << 180.0 << 0.0 << kR * kPi << 1e-6;
        QTest::newRow("antipodes") << 10.0 << 20.0 << -170.0 << -20.0 << kR * kPi << 1e-3;
        QTest::newRow("across the 180th meridian") << 179.5 << 0.0 << -179.5 << 0.0 << kR * kPi / 180 << 1e-6;
        // The longitudes differ by 360°, which must count as no distance.
        QTest::newRow("180 and -180 are one meridian") << 180.0 << 45.0 << -180.0 << 45.0 << 0.0 << 1e-6;
        // At a pole the longitude has no effect, so 0 and 123 name the same point.
        QTest::newRow("both at the pole") << 0.0 << 90.0 << 123.0 << 90.0 << 0.0 << 1e-6;
        // Beijing to Shanghai, about 1,067 km as the crow flies.
        QTest::newRow("Beijing to Shanghai") << 116.4074 << 39.9042 << 121.4737 << 31.2304 << 1067000.0 << 5000.0;
    }
    void distances()
    {
        QFETCH(double, lng1);
        QFETCH(double, lat1);
        QFETCH(double, lng2);
        QFETCH(double, lat2);
        QFETCH(double, metres);
        QFETCH(double, tolerance);
        const double d = GeoDistance::metres(at(lng1, lat1), at(lng2, lat2));
        QVERIFY2(std::abs(d - metres) <= tolerance, qPrintable(QString::number(d, 'f', 6)));
        // The distance must not depend on the order of the points. QCOMPARE allows doubles only a
        // tiny relative difference.
        QCOMPARE(GeoDistance::metres(at(lng2, lat2), at(lng1, lat1)), d);
    }

    void text_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0 米";
        QTest::newRow("metres") << 850.4 << "850 米";
        // The unit is chosen after rounding: 999.6 becomes 1000 and must not show as 1000 metres.
        QTest::newRow("rounds up to a kilometre") << 999.6 << "1.0 公里";
        QTest::newRow("kilometres with a decimal") << 1234.0 << "1.2 公里";
        QTest::newRow("just under ten") << 9949.0 << "9.9 公里";
        // 9.951 km rounds to 10.0, which already drops the decimal; 9.949 km above still keeps it.
        QTest::newRow("ten and more") << 9951.0 << "10 公里";
        QTest::newRow("tens of kilometres") << 35400.0 << "35 公里";
    }
    void text()
    {
        QFETCH(double, metres);
        QFETCH(QString, text);
        QCOMPARE(GeoDistance::text(metres), text);
    }

    // Every point of the circle lies in the box, wherever the circle is.
    void boxHoldsTheCircle_data()
    {
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("lat");
        // Centres on and beside the 180th meridian and near both poles. From latitude 85 the pole
        // is about 556 km away, so the 50 km circle misses it and the 1000 km one holds it.
        const std::pair<double, double> centres[] = {
            {114.3108, 30.5184}, {0, 0},      {179.99, 10}, {-179.99, -10}, {180, 0},
            {10, 89.99},         {10, -89.5}, {-75, 60},    {120, 85},      {-180, 45},
        };
        for (const auto &[lng, lat] : centres)
            QTest::addRow("%g, %g", lng, lat) << lng << lat;
    }
    void boxHoldsTheCircle()
    {
        QFETCH(double, lng);
        QFETCH(double, lat);
        const GeoPosition centre = at(lng, lat);
        QVERIFY(GeoBox::around(centre, 100).contains(centre));
        // The last radius is more than half the Earth's circumference, about 20,000 km, so its
        // paths run past the antipode and their ends are nearer than the radius. The distance
        // check below therefore covers only the smaller radii.
        for (double radius : {10.0, 1000.0, 50000.0, 1e6, 5e6, 1.5e7, 2.1e7}) {
            const GeoBox box = GeoBox::around(centre, radius);
            for (int bearing = 0; bearing < 360; bearing += 3) {
                for (double share : {1.0, 0.5}) {
                    const auto [plng, plat] = destination(centre, bearing, radius * share);
                    // The points made are as far as asked: the sphere is the same.
                    if (radius < 1.5e7)
                        QVERIFY(std::abs(GeoDistance::metres(lng, lat, plng, plat) - radius * share) < 1e-3 * radius);
                    // At bearing 0 and full share the point lies right on the north edge, so the
                    // box must absorb rounding there.
                    QVERIFY2(box.contains(plng, plat),
                             qPrintable(QStringLiteral("r=%1 bearing=%2: %3, %4 not in [%5..%6] x [%7..%8]")
                                            .arg(radius)
                                            .arg(bearing)
                                            .arg(plng)
                                            .arg(plat)
                                            .arg(box.west)
                                            .arg(box.east)
                                            .arg(box.south)
                                            .arg(box.north)));
                }
            }
        }
    }

    void boxIsTight()
    {
        // 10 km around East Lake: 0.18° of latitude, 0.209° of longitude at 30.5°N.
        const GeoBox box = GeoBox::around(at(114.3108, 30.5184), 10000);
        const double degrees = 10000 / kR * 180 / kPi;
        QVERIFY(!box.allLongitudes && !box.crossesAntimeridian());
        QVERIFY(std::abs((box.north - box.south) - 2 * degrees) < 1e-5);
        // The meridians that touch the circle lie asin(sin d / cos latitude) to each side of the
        // centre, here about 0.104°. This holds only while the circle contains no pole.
        const double width = 2 * std::asin(std::sin(10000 / kR) / std::cos(30.5184 * kPi / 180)) * 180 / kPi;
        QVERIFY(std::abs((box.east - box.west) - width) < 1e-5);
        QCOMPARE(box.longitudeRanges().size(), 1);
        QVERIFY(!box.contains(at(114.3108, 30.5184 + 2 * degrees)));
        QVERIFY(!box.contains(at(114.3108 + width, 30.5184)));
    }

    void boxAcrossTheAntimeridian()
    {
        const GeoBox box = GeoBox::around(at(179.99, 10), 10000);
        QVERIFY(box.crossesAntimeridian());
        // The box is split at the meridian, western part first: about 179.90 to 180, then -180 to
        // -179.92.
        const auto ranges = box.longitudeRanges();
        QCOMPARE(ranges.size(), 2);
        QCOMPARE(ranges[0].second, 180.0);
        QCOMPARE(ranges[1].first, -180.0);
        QVERIFY(box.contains(at(-179.95, 10)));
        QVERIFY(box.contains(at(180, 10)));
        QVERIFY(box.contains(at(-180, 10)));
        // Fails if the box is taken the long way round, from its east edge to its west edge.
        QVERIFY(!box.contains(at(0, 10)));
        QVERIFY(!box.contains(at(179.5, 10)));
    }

    void boxAroundAPole()
    {
        const GeoBox box = GeoBox::around(at(10, 89.99), 10000);
        // The pole is only 0.01° away and the radius spans about 0.09°, so the circle meets every
        // meridian. The south edge is near 89.90, between the two latitudes tried below.
        QVERIFY(box.allLongitudes);
        QCOMPARE(box.north, 90.0);
        QVERIFY(box.contains(at(-170, 89.95)));
        QVERIFY(!box.contains(at(10, 89.8)));
        // Half the Earth round and more: everything.
        const GeoBox world = GeoBox::around(at(114, 30), kR * kPi + 1);
        // The radius is one metre more than the greatest distance on the sphere.
        QVERIFY(world.allLongitudes);
        QCOMPARE(world.south, -90.0);
        QCOMPARE(world.north, 90.0);
        // A negative radius is none.
        QVERIFY(GeoBox::around(at(114, 30), -5).contains(at(114, 30)));
        // 0.001° is about 111 m, so any margin for rounding must stay well below that.
        QVERIFY(!GeoBox::around(at(114, 30), -5).contains(at(114, 30.001)));
    }
};

// The class uses Q_OBJECT in a .cpp file, so its moc output must be included after it, as below,
// or linking fails.
TENKARO_CORE_TEST_MAIN(TestGeoDistance)
#include "tst_geodistance.moc"
