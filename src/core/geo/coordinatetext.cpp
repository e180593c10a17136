/*
 * Decides which number of a text is the latitude and checks both against their ranges. read()
 * tries the text as a map link first and otherwise scans it for numbers, whose order comes from
 * their letters or labels, then from the caller, then from the ranges. Both routes end in
 * position(), which builds the successful reading. readColumns() joins two single-field readings
 * from readOne(), and orderForTitle() yields an order that can be passed to read().
 */
#include "core/geo/coordinatetext.h"

#include "core/geo/datumconversion.h"
#include "core/geo/maplinks.h"

namespace {

using Status = PositionReading::Status;

PositionReading problem(PositionProblem why, const QString &service = {})
{
    PositionReading r;
    r.status = Status::Problem;
    r.problem = why;
    r.service = service;
    return r;
}

// The pair in the order decided, checked against the ranges.
PositionReading position(qint64 latitude, qint64 longitude, bool longitudeFirst, GeoDatum datum = GeoDatum::Wgs84,
                         const QString &service = {})
{
    // Latitude is tested first, so when both numbers are out of range only the latitude is
    // reported.
    if (!GeoPosition::latitudeInRange(latitude))
        return problem(PositionProblem::LatitudeOutOfRange, service);
    if (!GeoPosition::longitudeInRange(longitude))
        return problem(PositionProblem::LongitudeOutOfRange, service);
    PositionReading r;
    r.status = Status::Position;
    // fromUnits takes the longitude first, the reverse of this function's own parameters.
    r.written = GeoPosition::fromUnits(longitude, latitude);
    r.datum = datum;
    r.longitudeFirst = longitudeFirst;
    r.service = service;
    return r;
}

PositionReading fromLink(const MapLinkReading &link)
{
    switch (link.kind) {
    case MapLinkReading::Kind::NoCoordinates:
        return problem(PositionProblem::LinkWithoutCoordinates, link.service);
    case MapLinkReading::Kind::UnsupportedDatum:
        return problem(PositionProblem::UnsupportedDatum, link.service);
    case MapLinkReading::Kind::Unknown:
        return problem(PositionProblem::UnknownLink);
    // read() handles NotALink before calling, so in practice only Coordinates gets past the
    // switch.
    case MapLinkReading::Kind::NotALink:
    case MapLinkReading::Kind::Coordinates:
        break;
    }
    // Relies on a link of kind Coordinates carrying two decimals that parseDecimal can read.
    const qint64 first = *GeoPosition::parseDecimal(link.first);
    const qint64 second = *GeoPosition::parseDecimal(link.second);
    PositionReading r = link.longitudeFirst ? position(second, first, true, link.datum, link.service)
                                            : position(first, second, false, link.datum, link.service);
    r.datumAssumed = link.datumAssumed;
    return r;
}

bool couldBeLatitude(qint64 units)
{
    return GeoPosition::latitudeInRange(units);
}

} // namespace

// Can be empty even for a valid reading, when the conversion takes the point out of range, so
// callers must test the result.
std::optional<GeoPosition> PositionReading::wgs84() const
{
    if (!written)
        return std::nullopt;
    return DatumConversion::convert(*written, datum, GeoDatum::Wgs84);
}

namespace CoordinateText {

PositionReading read(QStringView text, CoordinateOrder order)
{
    // Must come before the scan: a blank scan reports no problem and has no coordinates to index.
    if (text.trimmed().isEmpty())
        return {};
    const MapLinkReading link = MapLinks::read(text);
    if (link.kind != MapLinkReading::Kind::NotALink)
        return fromLink(link);
    const ScannedCoordinates scanned = CoordinateScanner::scan(text);
    if (scanned.problem != PositionProblem::None)
        return problem(scanned.problem);
    if (scanned.coordinates.size() == 1)
        return problem(PositionProblem::OneNumber);
    // The scanner lets up to four numbers through, so three and four are refused here.
    if (scanned.coordinates.size() > 2)
        return problem(PositionProblem::TooManyNumbers);
    const WrittenCoordinate &a = scanned.coordinates[0];
    const WrittenCoordinate &b = scanned.coordinates[1];
    bool longitudeFirst = false;
    if (a.axis != CoordinateAxis::Unstated || b.axis != CoordinateAxis::Unstated) {
        if (a.axis == b.axis)
            return problem(a.axis == CoordinateAxis::Latitude ? PositionProblem::BothLatitudes
                                                              : PositionProblem::BothLongitudes);
        // One marked number settles both: in "114.3, 30.5N" the second is the latitude, so the
        // first must be the longitude.
        longitudeFirst = a.axis == CoordinateAxis::Longitude || b.axis == CoordinateAxis::Latitude;
    } else if (order != CoordinateOrder::Unstated) {
        // A stated order is not second-guessed: "114.3108, 30.5184" read as LatitudeFirst ends as
        // a latitude out of range.
        longitudeFirst = order == CoordinateOrder::LongitudeFirst;
    } else if (!couldBeLatitude(a.units)) {
        // Reached with "114.3, 120": neither number can be a latitude.
        if (!couldBeLatitude(b.units))
            return problem(PositionProblem::NoLatitude);
        longitudeFirst = true;
    }
    return longitudeFirst ? position(b.units, a.units, true) : position(a.units, b.units, false);
}

CoordinateReading readOne(QStringView text, CoordinateAxis axis)
{
    CoordinateReading r;
    if (text.trimmed().isEmpty())
        return r;
    // Set ahead of the checks, so each early return below needs to fill in only the reason.
    r.status = Status::Problem;
    const ScannedCoordinates scanned = CoordinateScanner::scan(text);
    if (scanned.problem != PositionProblem::None) {
        r.problem = scanned.problem;
        return r;
    }
    if (scanned.coordinates.size() > 1) {
        r.problem = PositionProblem::OneNumberPerField;
        return r;
    }
    const WrittenCoordinate &c = scanned.coordinates[0];
    const bool latitude = axis == CoordinateAxis::Latitude;
    // A number with no letter or label is taken to be of the field's own axis.
    if (c.axis != CoordinateAxis::Unstated && c.axis != axis) {
        r.problem = latitude ? PositionProblem::LongitudeInLatitudeField : PositionProblem::LatitudeInLongitudeField;
        return r;
    }
    if (latitude ? !GeoPosition::latitudeInRange(c.units) : !GeoPosition::longitudeInRange(c.units)) {
        r.problem = latitude ? PositionProblem::LatitudeOutOfRange : PositionProblem::LongitudeOutOfRange;
        return r;
    }
    r.status = Status::Position;
    r.units = c.units;
    return r;
}

PositionReading readColumns(QStringView longitude, QStringView latitude)
{
    const CoordinateReading lng = readOne(longitude, CoordinateAxis::Longitude);
    const CoordinateReading lat = readOne(latitude, CoordinateAxis::Latitude);
    if (lng.status == Status::Blank && lat.status == Status::Blank)
        return {};
    // A faulty field is reported before a missing one, and the longitude's fault before the
    // latitude's.
    if (lng.status == Status::Problem)
        return problem(lng.problem);
    if (lat.status == Status::Problem)
        return problem(lat.problem);
    if (lat.status == Status::Blank)
        return problem(PositionProblem::MissingLatitude);
    if (lng.status == Status::Blank)
        return problem(PositionProblem::MissingLongitude);
    return position(lat.units, lng.units, false);
}

CoordinateOrder orderForTitle(QStringView title)
{
    QString t = title.toString().toLower();
    // 经纬度 is the word for coordinates: it names no order.
    t.remove(QStringLiteral("经纬度"));
    // Left in, 经纬 would match both word lists below and pass for longitude first.
    t.remove(QStringLiteral("经纬"));
    // Each holds the earliest place where a word for its axis occurs, or -1. "lng,lat" gives
    // longitude 0 and latitude 4, hence LongitudeFirst.
    qsizetype latitude = -1, longitude = -1;
    for (QStringView word : {u"纬度", u"纬", u"lat"}) {
        const qsizetype at = t.indexOf(word);
        if (at >= 0 && (latitude < 0 || at < latitude))
            latitude = at;
    }
    for (QStringView word : {u"经度", u"经", u"lng", u"lon"}) {
        const qsizetype at = t.indexOf(word);
        if (at >= 0 && (longitude < 0 || at < longitude))
            longitude = at;
    }
    // A title that names one axis alone says nothing about order.
    if (latitude < 0 || longitude < 0)
        return CoordinateOrder::Unstated;
    return longitude < latitude ? CoordinateOrder::LongitudeFirst : CoordinateOrder::LatitudeFirst;
}

} // namespace CoordinateText
