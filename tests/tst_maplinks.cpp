// Positions in map links: each service's own order and datum, links
// without coordinates, and text that is no link.

#include "core/geo/coordinatetext.h"
#include "core/geo/maplinks.h"
#include "support/coretest.h"

#include <QTest>

// QTest keeps the values of a table in QVariant, which must know the type. The macro has to stand
// outside any namespace and before the first addColumn<GeoDatum>.
Q_DECLARE_METATYPE(GeoDatum)

namespace {

// Gives either the position or the reason there is none as text, so that one expected column
// serves both kinds of row. written is dereferenced only once isPosition() has said yes.
QString outcome(const PositionReading &r)
{
    return r.isPosition() ? r.written->text() : r.sentence();
}

// For the problems whose sentence names no service; the others are built with the service as a
// second argument.
QString sentence(PositionProblem p)
{
    return PositionProblems::sentence(p);
}

// Latitude first, whatever order the link uses: Amap's position=114.3108,30.5184 must come out as
// this same text.
const QString kEastLake = QStringLiteral("30.5184, 114.3108");

} // namespace

// The table feeds links(), which reads each link through CoordinateText::read, the same entry that
// takes typed coordinates. The two tests after it cover the conversion to WGS-84 and the text that
// MapLinks must not take for a link.
class TestMapLinks : public QObject {
    Q_OBJECT
private slots:
    void links_data()
    {
        // Each row streams its values in the order of these columns, and links() fetches them by
        // these names, so a change here has to be made in both places.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<GeoDatum>("datum");
        QTest::addColumn<QString>("service");
        const auto wgs = GeoDatum::Wgs84, gcj = GeoDatum::Gcj02, bd = GeoDatum::Bd09;
        const QString osm = QStringLiteral("OpenStreetMap"), google = QStringLiteral("谷歌地图"),
                      amap = QStringLiteral("高德地图"), baidu = QStringLiteral("百度地图"),
                      tencent = QStringLiteral("腾讯地图"), geo = QStringLiteral("geo:");
        // The sentence depends on the service, so a link that is recognised but has no position
        // still tells the user whose link it was.
        const auto noCoordinates = [](const QString &service) {
            return PositionProblems::sentence(PositionProblem::LinkWithoutCoordinates, service);
        };

        // The fragment is zoom/latitude/longitude, so 15 must not be read as a coordinate.
        QTest::newRow("OSM view") << "https://www.openstreetmap.org/#map=15/30.5184/114.3108" << kEastLake << wgs << osm;
        // The marker is the place meant, the view only what the screen showed: 30.5184, 114.3108
        // wins over 30.0, 114.0.
        QTest::newRow("OSM marker before the view")
            << "https://www.openstreetmap.org/?mlat=30.5184&mlon=114.3108#map=12/30.0/114.0" << kEastLake << wgs << osm;
        QTest::newRow("OSM view with layers") << "https://www.openstreetmap.org/#map=15/30.5184/114.3108&layers=C"
                                              << kEastLake << wgs << osm;
        QTest::newRow("OSM without the scheme") << "www.openstreetmap.org/#map=15/30.5184/114.3108" << kEastLake << wgs
                                                << osm;
        // The number in the path is an id and not half of a position. The datum in rows without a
        // position is a filler that links() does not compare.
        QTest::newRow("OSM page of a way") << "https://www.openstreetmap.org/way/123456" << noCoordinates(osm) << wgs
                                           << osm;
        QTest::newRow("Google view") << "https://www.google.com/maps/@30.5184,114.3108,15z" << kEastLake << gcj << google;
        // The place's own position is in !3d (latitude) and !4d (longitude). The @ part is the
        // centre of the view, 30.55, 114.37, and must lose although it comes first.
        QTest::newRow("Google place before its view")
            << "https://www.google.com/maps/place/%E4%B8%9C%E6%B9%96/@30.55,114.37,13z/data=!3m1!4b1!4m6!3m5"
               "!1s0x0:0x0!8m2!3d30.5184!4d114.3108!16s"
            << kEastLake << gcj << google;
        QTest::newRow("Google q") << "https://maps.google.com/?q=30.5184,114.3108" << kEastLake << gcj << google;
        // A plus in a query stands for a blank, so the value reads as "30.5184, 114.3108".
        QTest::newRow("Google q with a plus") << "https://maps.google.com/?q=30.5184,+114.3108" << kEastLake << gcj
                                              << google;
        QTest::newRow("Google query, encoded comma")
            << "https://www.google.com/maps/search/?api=1&query=30.5184%2C114.3108" << kEastLake << gcj << google;
        QTest::newRow("Google search path") << "https://www.google.com.hk/maps/search/30.5184,+114.3108" << kEastLake
                                            << gcj << google;
        // Google's links do not say their datum: outside China its map is WGS-84.
        QTest::newRow("Google outside China") << "https://www.google.com/maps/@48.8584,2.2945,17z" << "48.8584, 2.2945"
                                              << wgs << google;
        QTest::newRow("Google short link") << "https://maps.app.goo.gl/AbCdEf123" << noCoordinates(google) << wgs
                                           << google;
        QTest::newRow("Amap marker: lng,lat in GCJ-02")
            << "https://uri.amap.com/marker?position=114.3108,30.5184&name=东湖" << kEastLake << gcj << amap;
        QTest::newRow("Amap marker in WGS-84")
            << "https://uri.amap.com/marker?position=114.3108,30.5184&coordinate=wgs84" << kEastLake << wgs << amap;
        QTest::newRow("Amap location") << "https://restapi.amap.com/v3/geocode/regeo?location=114.3108,30.5184"
                                       << kEastLake << gcj << amap;
        // Here the parameters name their numbers, so the order they stand in does not matter.
        QTest::newRow("Amap lng and lat") << "https://ditu.amap.com/regeo?lng=114.3108&lat=30.5184" << kEastLake << gcj
                                          << amap;
        QTest::newRow("Amap navigation") << "https://m.amap.com/navi/?dest=114.3108,30.5184&destName=东湖" << kEastLake
                                         << gcj << amap;
        QTest::newRow("Amap place page") << "https://www.amap.com/place/B0FFG4ABCD" << noCoordinates(amap) << gcj
                                         << amap;
        // Longitude comes first, so 95 is the latitude. The answer is the sentence about the
        // range, not the one about missing coordinates.
        QTest::newRow("Amap latitude past 90") << "https://uri.amap.com/marker?position=114.3108,95"
                                               << sentence(PositionProblem::LatitudeOutOfRange) << gcj << amap;
        QTest::newRow("Baidu marker: lat,lng in BD-09")
            << "http://api.map.baidu.com/marker?location=30.5184,114.3108&title=东湖&output=html" << kEastLake << bd
            << baidu;
        QTest::newRow("Baidu marker in GCJ-02")
            << "http://api.map.baidu.com/marker?location=30.5184,114.3108&coord_type=gcj02" << kEastLake << gcj << baidu;
        QTest::newRow("Baidu marker in WGS-84")
            << "http://api.map.baidu.com/marker?location=30.5184,114.3108&coord_type=wgs84" << kEastLake << wgs << baidu;
        // These are metres, not degrees. They are refused for their datum, which tells the user
        // more than a latitude out of range would.
        QTest::newRow("Baidu page in Mercator metres")
            << "https://map.baidu.com/@12725870.63,3551234.2,13z"
            << PositionProblems::sentence(PositionProblem::UnsupportedDatum, baidu) << wgs << baidu;
        QTest::newRow("Baidu marker in Mercator metres")
            << "http://api.map.baidu.com/marker?location=3551234.2,12725870.63&coord_type=bd09mc"
            << PositionProblems::sentence(PositionProblem::UnsupportedDatum, baidu) << wgs << baidu;
        // The position sits inside a list of its own: it starts after "coord:" and ends at the
        // semicolon before the title.
        QTest::newRow("Tencent marker")
            << "https://apis.map.qq.com/uri/v1/marker?marker=coord:30.5184,114.3108;title:东湖&referer=x" << kEastLake
            << gcj << tencent;
        QTest::newRow("Tencent marker from GPS")
            << "https://apis.map.qq.com/uri/v1/marker?marker=coord:30.5184,114.3108;title:x&coord_type=1" << kEastLake
            << wgs << tencent;
        QTest::newRow("geo URI") << "geo:30.5184,114.3108" << kEastLake << wgs << geo;
        // The third number is the altitude and u the uncertainty; neither may disturb the first
        // two.
        QTest::newRow("geo URI with altitude and uncertainty") << "geo:30.5184,114.3108,25;u=10" << kEastLake << wgs
                                                               << geo;
        QTest::newRow("geo URI naming WGS-84") << "GEO:30.5184,114.3108;crs=WGS84" << kEastLake << wgs << geo;
        // The 0,0 is only a placeholder when q holds the point, and the label in brackets after
        // the numbers is left out.
        QTest::newRow("geo URI of Android") << "geo:0,0?q=30.5184,114.3108(东湖)" << kEastLake << wgs << geo;
        // 30.5 and 114.3 would pass as degrees, so the crs has to be looked at before the numbers
        // are accepted.
        QTest::newRow("geo URI in another system")
            << "geo:30.5,114.3;crs=EPSG:32650" << PositionProblems::sentence(PositionProblem::UnsupportedDatum, geo)
            << wgs << geo;
        QTest::newRow("geo URI without numbers") << "geo:湖" << noCoordinates(geo) << wgs << geo;
        // Parameters called lat and lng are not enough: on an unknown host nothing tells their
        // datum. The service stays empty.
        QTest::newRow("another site") << "https://example.com/?lat=30&lng=114"
                                      << sentence(PositionProblem::UnknownLink) << wgs << QString();
    }
    void links()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QFETCH(GeoDatum, datum);
        QFETCH(QString, service);
        const PositionReading r = CoordinateText::read(link);
        QCOMPARE(outcome(r), expected);
        QCOMPARE(r.service, service);
        if (r.isPosition())
            QCOMPARE(r.datum, datum);
        // Only Google's links leave their datum to a judgement.
        QCOMPARE(r.datumAssumed, r.isPosition() && service == QStringLiteral("谷歌地图"));
    }

    // A link of a map drawn in GCJ-02 is converted to what the directory
    // stores. The point is the example of Amap's own conversion service
    // (lbs.amap.com/api/webservice/guide/api/convert): GPS 116.481499,39.990475
    // is 116.487585177952,39.991754014757 on its maps.
    void linkInGcj02ConvertsToWgs84()
    {
        // Longitude first, and no coordinate parameter, so the reading takes the GCJ-02 that
        // Amap's links have by default.
        const PositionReading r =
            CoordinateText::read(u"https://uri.amap.com/marker?position=116.487585177952,39.991754014757");
        QCOMPARE(r.datum, GeoDatum::Gcj02);
        const std::optional<GeoPosition> wgs = r.wgs84();
        QVERIFY(wgs);
        // A millionth of a degree is about 0.1 m. The two datums differ here by about 0.0061
        // degrees of longitude and 0.0013 of latitude, so an unconverted position cannot pass.
        QVERIFY(std::abs(wgs->longitude() - 116.481499) < 1e-6);
        QVERIFY(std::abs(wgs->latitude() - 39.990475) < 1e-6);
        // A WGS-84 reading is what was written.
        const PositionReading typed = CoordinateText::read(kEastLake);
        QCOMPARE(typed.wgs84(), typed.written);
    }

    void notLinks()
    {
        // Text without a scheme is a link only on a known host.
        QCOMPARE(MapLinks::read(u"30.5184,114.3108").kind, MapLinkReading::Kind::NotALink);
        QCOMPARE(MapLinks::read(u"东湖 30.5 114.3").kind, MapLinkReading::Kind::NotALink);
        QCOMPARE(MapLinks::read(u"example.com/?q=30,114").kind, MapLinkReading::Kind::NotALink);
    }
};

TENKARO_CORE_TEST_MAIN(TestMapLinks)
#include "tst_maplinks.moc"
