// Positions as text: the stored decimal form, what people paste or type
// into the 经度/纬度 fields, and the import's cells.

#include "core/geo/coordinatetext.h"
#include "core/geo/geoposition.h"
#include "support/coretest.h"

#include <QTest>

Q_DECLARE_METATYPE(PositionProblem)
Q_DECLARE_METATYPE(CoordinateOrder)
Q_DECLARE_METATYPE(CoordinateAxis)

namespace {

// "30.5184, 114.3108" for a position, the problem's sentence otherwise,
// "" for a blank.
QString outcome(const PositionReading &r)
{
    // Blank has to be asked first: it is not a position either, and would otherwise fall through
    // to a problem's sentence. `written` is dereferenced only once the reading is known to be a
    // position.
    if (r.status == PositionReading::Status::Blank)
        return {};
    return r.isPosition() ? r.written->text() : r.sentence();
}

QString sentence(PositionProblem p)
{
    return PositionProblems::sentence(p);
}

// Latitude first, as text() writes it. 114 cannot be a latitude, so this pair shows by itself
// which number is which.
const QString kEastLake = QStringLiteral("30.5184, 114.3108");
// 30°31'06.2"N 114°18'38.9"E in decimal degrees, rounded to seven decimals.
const QString kEastLakeDms = QStringLiteral("30.5183889, 114.3108056");

} // namespace

// The tests go from a single decimal number, held as whole units, to pairs in free text, and then
// to numbers whose order or axis is stated from outside. A function ending in _data fills a table,
// and the one it is named after runs once for each row.
class TestPositionText : public QObject {
    Q_OBJECT
private slots:
    void decimalForm_data()
    {
        // `units` counts ten-millionths of a degree: 30.5184 × 10,000,000 = 305184000. `stored` is
        // the text for that count, without trailing zeros or a plus sign.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "30.5184" << qint64(305184000) << "30.5184";
        QTest::newRow("trailing zeros") << "30.51840" << qint64(305184000) << "30.5184";
        QTest::newRow("whole") << "114" << qint64(1140000000) << "114";
        QTest::newRow("plus") << "+114.0" << qint64(1140000000) << "114";
        QTest::newRow("leading point") << ".5" << qint64(5000000) << "0.5";
        QTest::newRow("trailing point") << "5." << qint64(50000000) << "5";
        // The whole part is 0 and has no sign to carry, so the minus must be kept apart from it:
        // -0.0001 is -1000 units.
        QTest::newRow("small negative") << "-0.0001" << qint64(-1000) << "-0.0001";
        QTest::newRow("negative zero") << "-0" << qint64(0) << "0";
        QTest::newRow("smallest unit") << "0.0000001" << qint64(1) << "0.0000001";
        // 30.12345675 is 301234567.5 units, a tie that goes up to 301234568. The number has no
        // exact double, so the tie shows only in its decimal digits.
        QTest::newRow("eighth decimal rounds up at 5") << "30.12345675" << qint64(301234568) << "30.1234568";
        QTest::newRow("away from zero") << "-30.12345675" << qint64(-301234568) << "-30.1234568";
        // 301234567.49999 units round down. Rounding twice, first to eight decimals, would make
        // 30.12345675 of it and then go up.
        QTest::newRow("below half") << "30.123456749999" << qint64(301234567) << "30.1234567";
        // 299999999.9 units round to 300000000, so the carry runs through all seven decimals into
        // the whole degrees.
        QTest::newRow("carry into the degrees") << "29.99999999" << qint64(300000000) << "30";
        QTest::newRow("west end") << "-180" << qint64(-1800000000) << "-180";
    }
    void decimalForm()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        QFETCH(QString, stored);
        QCOMPARE(GeoPosition::parseDecimal(text), std::optional<qint64>(units));
        QCOMPARE(GeoPosition::unitsText(units), stored);
        // The stored form reads back to the same units.
        QCOMPARE(GeoPosition::parseDecimal(stored), std::optional<qint64>(units));
    }

    void notDecimals()
    {
        // This parser takes bare ASCII decimals with nothing around them. The blanks and
        // full-width digits that people paste are accepted by CoordinateText instead, as
        // pasted_data shows.
        for (const QString &text : {QString(), QStringLiteral("-"), QStringLiteral("."), QStringLiteral("1e5"),
                                    QStringLiteral(" 30"), QStringLiteral("30 "), QStringLiteral("1,5"),
                                    QStringLiteral("0x10"), QStringLiteral("١٢"), QStringLiteral("3.0.1"),
                                    QStringLiteral("nan"), QStringLiteral("inf")})
            QVERIFY2(!GeoPosition::parseDecimal(text), qPrintable(text));
        // Too large for any position, yet still a number: out of range.
        QCOMPARE(GeoPosition::parseDecimal(u"123456789012345678901234567890"), GeoPosition::kOutOfRange);
        QCOMPARE(GeoPosition::parseDecimal(u"-99999999999.5"), -GeoPosition::kOutOfRange);
    }

    void ranges()
    {
        // Longitude comes first in these calls. The ends of both ranges belong to them, and one
        // unit beyond, 180.0000001, is already refused.
        QVERIFY(GeoPosition::fromText(u"180", u"90"));
        QVERIFY(GeoPosition::fromText(u"-180", u"-90"));
        QVERIFY(!GeoPosition::fromText(u"180.0000001", u"0"));
        QVERIFY(!GeoPosition::fromText(u"0", u"-90.0000001"));
        // NaN makes an ordered comparison false, so a check for "greater than 180" alone would let
        // it pass. 1e300 degrees would not fit a qint64 once turned into units, so it must be
        // stopped before that conversion.
        QVERIFY(!GeoPosition::fromDegrees(std::nan(""), 0));
        QVERIFY(!GeoPosition::fromDegrees(0, std::numeric_limits<double>::infinity()));
        QVERIFY(!GeoPosition::fromDegrees(1e300, 0));
        // These are 1143108000.4 and 305183999.6 units. One rounds down and the other up, and both
        // land on the pair of kEastLake.
        const auto p = GeoPosition::fromDegrees(114.31080004, 30.51839996);
        QVERIFY(p);
        QCOMPARE(p->text(), kEastLake);
        QCOMPARE(p->longitudeText(), QStringLiteral("114.3108"));
    }

    void pasted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Tells which number the text gave first; `expected` is latitude first either way.
        QTest::addColumn<bool>("longitudeFirst");

        QTest::newRow("comma and blank") << "30.5184, 114.3108" << kEastLake << false;
        QTest::newRow("comma") << "30.5184,114.3108" << kEastLake << false;
        QTest::newRow("blank") << "30.5184 114.3108" << kEastLake << false;
        QTest::newRow("full-width comma") << "  30.5184 ， 114.3108 " << kEastLake << false;
        QTest::newRow("full-width digits") << "３０.５１８４，１１４.３１０８" << kEastLake << false;
        QTest::newRow("degree signs") << "30.5184°, 114.3108°" << kEastLake << false;
        QTest::newRow("letters after") << "30.5184°N 114.3108°E" << kEastLake << false;
        QTest::newRow("letters before") << "N30.5184 E114.3108" << kEastLake << false;
        QTest::newRow("lower-case letters, no blank") << "30.5184n114.3108e" << kEastLake << false;
        QTest::newRow("letters say longitude first") << "114.3108E, 30.5184N" << kEastLake << true;
        QTest::newRow("Chinese hemisphere words") << "东经114.3108，北纬30.5184" << kEastLake << true;
        QTest::newRow("labels") << "纬度：30.5184 经度：114.3108" << kEastLake << false;
        QTest::newRow("labels in English") << "lng=114.3108&lat=30.5184" << kEastLake << true;
        // 经纬度 names both axes at once and so settles nothing, though 经 stands first: the pair
        // falls back to latitude first.
        QTest::newRow("passed-over words") << "经纬度：30.5184, 114.3108" << kEastLake << false;
        // 30 + 31/60 + 6.2/3600 = 30.51838889 and 114 + 18/60 + 38.9/3600 = 114.31080556, rounded
        // to seven decimals. The next five rows change the marks, not the result.
        QTest::newRow("DMS") << "30°31'06.2\"N 114°18'38.9\"E" << kEastLakeDms << false;
        QTest::newRow("DMS with primes") << "30°31′06.2″N，114°18′38.9″E" << kEastLakeDms << false;
        QTest::newRow("DMS with typographic quotes") << "30°31’06.2”N 114°18’38.9”E" << kEastLakeDms << false;
        QTest::newRow("DMS with two apostrophes") << "30°31'06.2''N 114°18'38.9''E" << kEastLakeDms << false;
        QTest::newRow("DMS in Chinese") << "北纬30度31分06.2秒 东经114度18分38.9秒" << kEastLakeDms << false;
        QTest::newRow("DMS with blanks") << "30° 31' 06.2\" N, 114° 18' 38.9\" E" << kEastLakeDms << false;
        // 31.1037/60 = 0.518395 and 18.6483/60 = 0.310805: minutes may have decimals when no
        // seconds follow.
        QTest::newRow("degrees and minutes") << "30°31.1037'N 114°18.6483'E" << "30.518395, 114.310805" << false;
        QTest::newRow("south and west by sign") << "-33.8568, -151.2153" << "-33.8568, -151.2153" << false;
        QTest::newRow("south and west by letter") << "33.8568S 151.2153W" << "-33.8568, -151.2153" << false;
        // 114.3108 is past 90 and cannot be a latitude, so the pair is taken the other way round
        // and longitudeFirst reports it.
        QTest::newRow("only the second can be a latitude") << "114.3108, 30.5184" << kEastLake << true;
        // 30 and 60 would fit either way; without letters, labels or a stated order the first is
        // the latitude.
        QTest::newRow("both within ±90: latitude first") << "30, 60" << "30, 60" << false;
        QTest::newRow("ends of the ranges") << "-90, 180" << "-90, 180" << false;
        QTest::newRow("seven decimals kept") << "30.12345675, 114.1" << "30.1234568, 114.1" << false;
    }
    void pasted()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, longitudeFirst);
        const PositionReading r = CoordinateText::read(text);
        // This comparison comes first so that a refused text shows its sentence in the failure,
        // and the test stops before `written` is dereferenced below.
        QCOMPARE(outcome(r), expected);
        QCOMPARE(r.longitudeFirst, longitudeFirst);
        // Plain text is taken as WGS-84 and names no map service, unlike an Amap link, which the
        // spot editor converts from GCJ-02.
        QCOMPARE(r.datum, GeoDatum::Wgs84);
        QVERIFY(r.service.isEmpty());
        // What the program shows reads back as the same position.
        const PositionReading again = CoordinateText::read(r.written->text());
        QCOMPARE(again.written, r.written);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PositionProblem>("problem");
        QTest::newRow("words") << "东湖" << PositionProblem::NotCoordinates;
        QTest::newRow("one number") << "30.5184" << PositionProblem::OneNumber;
        QTest::newRow("three numbers") << "30.5, 114.3, 15" << PositionProblem::TooManyNumbers;
        QTest::newRow("many numbers") << "1 2 3 4 5 6 7 8" << PositionProblem::TooManyNumbers;
        // Neither number is within 90, so no order helps. In the next row 30 can be the latitude,
        // which leaves 200 as the longitude and lets the problem name the axis.
        QTest::newRow("no latitude") << "91, 114" << PositionProblem::NoLatitude;
        QTest::newRow("longitude past 180") << "30, 200" << PositionProblem::LongitudeOutOfRange;
        QTest::newRow("latitude marked past 90") << "95N, 114E" << PositionProblem::LatitudeOutOfRange;
        // 1 passes as the latitude, which makes the huge number the longitude. Its twenty digits
        // exceed 64 bits, so it has to end as out of range and not wrap round to something
        // plausible.
        QTest::newRow("huge number") << "99999999999999999999, 1" << PositionProblem::LongitudeOutOfRange;
        QTest::newRow("both latitudes") << "30N 40S" << PositionProblem::BothLatitudes;
        QTest::newRow("both longitudes") << "东经114 西经30" << PositionProblem::BothLongitudes;
        // -30S could mean 30 south or, with the minus applied to it, 30 north, so it is refused
        // rather than guessed.
        QTest::newRow("sign and letter") << "-30S 114E" << PositionProblem::SignWithHemisphere;
        QTest::newRow("61 minutes") << "30°61'N, 114E" << PositionProblem::MinutesOutOfRange;
        QTest::newRow("60 seconds") << "30°1'60\"N, 114E" << PositionProblem::MinutesOutOfRange;
        // Decimals belong in the last part given: 30°31.1037' is read, but 30.5°31' is not, since
        // the half degree and the 31 minutes would claim the same place.
        QTest::newRow("decimal degrees with minutes") << "30.5°31'N, 114E" << PositionProblem::BadDegreesMinutes;
        QTest::newRow("minutes without degrees") << "31' 30N, 114E" << PositionProblem::BadDegreesMinutes;
        QTest::newRow("signed minutes") << "30°-31'N, 114E" << PositionProblem::BadDegreesMinutes;
        QTest::newRow("label and letter disagree") << "纬度 114E, 30" << PositionProblem::MixedAxis;
        QTest::newRow("two points") << "30.5.1, 114" << PositionProblem::NotCoordinates;
        QTest::newRow("a letter without its number") << "30.5 N E" << PositionProblem::NotCoordinates;
        QTest::newRow("a mark alone") << "° 30 114" << PositionProblem::NotCoordinates;
        // Two thousand digits are turned away as no coordinates, where a short lone number is
        // OneNumber.
        QTest::newRow("very long") << QString(2000, u'1') << PositionProblem::NotCoordinates;
    }
    void refused()
    {
        QFETCH(QString, text);
        QFETCH(PositionProblem, problem);
        const PositionReading r = CoordinateText::read(text);
        QCOMPARE(r.status, PositionReading::Status::Problem);
        QCOMPARE(r.problem, problem);
        QVERIFY(!r.written);
        QVERIFY(!r.sentence().isEmpty());
    }

    void sentences()
    {
        // The ones the spot editor shows beside the fields most often.
        QCOMPARE(sentence(PositionProblem::LatitudeOutOfRange), QStringLiteral("纬度应在 -90 到 90 之间。"));
        QCOMPARE(sentence(PositionProblem::LongitudeOutOfRange), QStringLiteral("经度应在 -180 到 180 之间。"));
        QCOMPARE(PositionProblems::sentence(PositionProblem::LinkWithoutCoordinates, QStringLiteral("高德地图")),
                 QStringLiteral("这个高德地图链接中没有坐标。请在地图上选中地点后复制带坐标的链接，或直接复制坐标。"));
        QVERIFY(sentence(PositionProblem::None).isEmpty());
        // Walks the enum by value, so NotCoordinates and UnknownLink have to remain its first and
        // last problems for a new one to be covered.
        for (int p = int(PositionProblem::NotCoordinates); p <= int(PositionProblem::UnknownLink); ++p)
            QVERIFY2(sentence(PositionProblem(p)).endsWith(u'。'), qPrintable(QString::number(p)));
    }

    void blank()
    {
        for (const QString &text : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")}) {
            QCOMPARE(CoordinateText::read(text).status, PositionReading::Status::Blank);
            QCOMPARE(CoordinateText::readOne(text, CoordinateAxis::Latitude).status, PositionReading::Status::Blank);
        }
    }

    void statedOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CoordinateOrder>("order");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lng/lat") << "114.3108/30.5184" << CoordinateOrder::LongitudeFirst << kEastLake;
        QTest::newRow("lng/lat, both within ±90") << "30/60" << CoordinateOrder::LongitudeFirst << "60, 30";
        // A stated order is binding: 30.5184 becomes the longitude and 114.3108 the latitude,
        // which is past 90. Unstated, the same two numbers would be read as a position.
        QTest::newRow("lng/lat given as lat/lng") << "30.5184/114.3108" << CoordinateOrder::LongitudeFirst
                                                  << sentence(PositionProblem::LatitudeOutOfRange);
        // pasted_data reads this same text by swapping the numbers to fit. With a stated order
        // that is not done, so a wrong title comes to light.
        QTest::newRow("lat/lng stated: no swapping") << "114.3108, 30.5184" << CoordinateOrder::LatitudeFirst
                                                    << sentence(PositionProblem::LatitudeOutOfRange);
        QTest::newRow("letters win over the title") << "30.5184N 114.3108E" << CoordinateOrder::LongitudeFirst
                                                    << kEastLake;
        // The link puts longitude first whatever the title says. outcome() shows `written`, the
        // link's own numbers, so the shift from GCJ-02 that the spot editor applies does not
        // appear here.
        QTest::newRow("a link's own order wins") << "https://uri.amap.com/marker?position=114.3108,30.5184"
                                                 << CoordinateOrder::LatitudeFirst << kEastLake;
    }
    void statedOrder()
    {
        QFETCH(QString, text);
        QFETCH(CoordinateOrder, order);
        QFETCH(QString, expected);
        QCOMPARE(outcome(CoordinateText::read(text, order)), expected);
    }

    void orderForTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<CoordinateOrder>("order");
        QTest::newRow("经度/纬度") << "经度/纬度" << CoordinateOrder::LongitudeFirst;
        QTest::newRow("纬度,经度") << "纬度,经度" << CoordinateOrder::LatitudeFirst;
        QTest::newRow("lng/lat") << "lng/lat" << CoordinateOrder::LongitudeFirst;
        QTest::newRow("Lat, Lon") << "Lat, Lon" << CoordinateOrder::LatitudeFirst;
        QTest::newRow("Longitude Latitude") << "Longitude Latitude" << CoordinateOrder::LongitudeFirst;
        QTest::newRow("GPS坐标（经度，纬度）") << "GPS坐标（经度，纬度）" << CoordinateOrder::LongitudeFirst;
        // One word for both axes states no order, so the cell is left to the rules for pasted
        // text.
        QTest::newRow("经纬度") << "经纬度" << CoordinateOrder::Unstated;
        QTest::newRow("坐标") << "坐标" << CoordinateOrder::Unstated;
        QTest::newRow("位置") << "位置" << CoordinateOrder::Unstated;
    }
    void orderForTitle()
    {
        QFETCH(QString, title);
        QFETCH(CoordinateOrder, order);
        QCOMPARE(CoordinateText::orderForTitle(title), order);
    }

    void oneField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CoordinateAxis>("axis");
        QTest::addColumn<QString>("expected");
        const auto lng = CoordinateAxis::Longitude, lat = CoordinateAxis::Latitude;
        QTest::newRow("longitude") << "114.3108" << lng << "114.3108";
        QTest::newRow("longitude in DMS") << "114°18'38.9\"E" << lng << "114.3108056";
        QTest::newRow("west") << "西经74.006" << lng << "-74.006";
        QTest::newRow("south") << "S33.8568" << lat << "-33.8568";
        QTest::newRow("label of its own axis") << "纬度 30.5184" << lat << "30.5184";
        // 30.5 would be a valid longitude; the letter N alone gives the mistake away.
        QTest::newRow("a latitude where the longitude goes") << "30.5N" << lng
                                                             << sentence(PositionProblem::LatitudeInLongitudeField);
        QTest::newRow("a longitude where the latitude goes") << "114E" << lat
                                                             << sentence(PositionProblem::LongitudeInLatitudeField);
        QTest::newRow("longitude past 180") << "200" << lng << sentence(PositionProblem::LongitudeOutOfRange);
        QTest::newRow("latitude past 90") << "-91" << lat << sentence(PositionProblem::LatitudeOutOfRange);
        // readOne takes a single number for the axis it is given, so a pair is a problem here even
        // though read() would accept it.
        QTest::newRow("a pair") << "30, 114" << lat << sentence(PositionProblem::OneNumberPerField);
        QTest::newRow("words") << "湖心" << lat << sentence(PositionProblem::NotCoordinates);
    }
    void oneField()
    {
        QFETCH(QString, text);
        QFETCH(CoordinateAxis, axis);
        QFETCH(QString, expected);
        const CoordinateReading r = CoordinateText::readOne(text, axis);
        QCOMPARE(r.status == PositionReading::Status::Position ? r.text() : r.sentence(), expected);
    }

    void columns_data()
    {
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "114.3108" << "30.5184" << kEastLake;
        QTest::newRow("with letters") << "114.3108E" << "30.5184N" << kEastLake;
        // A lone blank counts as empty, and two empty cells make a blank reading, not a problem.
        // One empty cell beside a filled one does, as the next two rows show.
        QTest::newRow("neither") << "" << " " << "";
        QTest::newRow("no latitude") << "114.3108" << "" << sentence(PositionProblem::MissingLatitude);
        QTest::newRow("no longitude") << "" << "30.5" << sentence(PositionProblem::MissingLongitude);
        QTest::newRow("longitude unreadable") << "abc" << "30" << sentence(PositionProblem::NotCoordinates);
        // The letters show that the columns are swapped, yet the numbers are not exchanged. Both
        // cells are wrong, and the longitude's problem is the one reported.
        QTest::newRow("swapped columns") << "30.5184N" << "114.3108E"
                                         << sentence(PositionProblem::LatitudeInLongitudeField);
    }
    void columns()
    {
        QFETCH(QString, longitude);
        QFETCH(QString, latitude);
        QFETCH(QString, expected);
        QCOMPARE(outcome(CoordinateText::readColumns(longitude, latitude)), expected);
    }
};

TENKARO_CORE_TEST_MAIN(TestPositionText)
#include "tst_positiontext.moc"
