/*
 * Connects what a user types or pastes with a longitude field and a latitude field. fill() takes
 * one text holding a whole position, converts it to WGS-84 and returns the text for both fields
 * with a note from noteOf(); check() reads the two fields separately and gives a position, or a
 * problem and the field it belongs to. Parsing itself is left to CoordinateText.
 */
#include "core/geo/positionentry.h"

namespace PositionEntry {

namespace {
QString datumName(GeoDatum datum)
{
    switch (datum) {
    case GeoDatum::Gcj02:
        return QStringLiteral("GCJ-02");
    case GeoDatum::Bd09:
        return QStringLiteral("BD-09");
    case GeoDatum::Wgs84:
        break;
    }
    return QStringLiteral("WGS-84");
}
} // namespace

QString noteOf(const PositionReading &reading)
{
    // Must come before the next test, which an assumed GCJ-02 position would also pass, losing the
    // advice to check it on the map. An assumed WGS-84 position needs no conversion and gets no
    // note.
    if (reading.datumAssumed && reading.datum != GeoDatum::Wgs84)
        return QStringLiteral("%1的链接没有注明坐标系。中国境内的位置已按其道路图所用的 %2 坐标换算为 GPS 坐标（WGS-84）；"
                              "如果这个位置取自卫星图，请在地图上核对。")
            .arg(reading.service, datumName(reading.datum));
    if (reading.datum != GeoDatum::Wgs84)
        return QStringLiteral("已将%1的 %2 坐标换算为 GPS 坐标（WGS-84）。")
            .arg(reading.service.isEmpty() ? QStringLiteral("地图") : reading.service, datumName(reading.datum));
    // Only for typed text: the order of numbers inside a link is the service's affair, not
    // something the user chose.
    if (reading.longitudeFirst && reading.service.isEmpty())
        return QStringLiteral("前一个数是经度，已按“经度, 纬度”的顺序读取。");
    return {};
}

std::optional<Filled> fill(QStringView text)
{
    const PositionReading reading = CoordinateText::read(text);
    if (!reading.isPosition())
        return std::nullopt;
    const std::optional<GeoPosition> wgs = reading.wgs84();
    if (!wgs)
        return std::nullopt;
    return Filled{wgs->longitudeText(), wgs->latitudeText(), noteOf(reading)};
}

Checked check(QStringView longitude, QStringView latitude)
{
    Checked checked;
    const CoordinateReading lng = CoordinateText::readOne(longitude, CoordinateAxis::Longitude);
    const CoordinateReading lat = CoordinateText::readOne(latitude, CoordinateAxis::Latitude);
    using Status = PositionReading::Status;
    const auto fault = [&](CoordinateAxis field, const QString &problem) {
        checked.field = field;
        checked.problem = problem;
        return checked;
    };
    // Longitude is tested first, so when both fields are wrong it is the one reported.
    if (lng.status == Status::Problem)
        return fault(CoordinateAxis::Longitude, lng.sentence());
    if (lat.status == Status::Problem)
        return fault(CoordinateAxis::Latitude, lat.sentence());
    // Two empty fields are allowed: the result has neither a position nor a problem. Only one
    // empty field is a fault, and it is reported on the empty field, not on the filled one.
    if (lng.status == Status::Blank && lat.status == Status::Blank)
        return checked;
    if (lat.status == Status::Blank)
        return fault(CoordinateAxis::Latitude, PositionProblems::sentence(PositionProblem::MissingLatitude));
    if (lng.status == Status::Blank)
        return fault(CoordinateAxis::Longitude, PositionProblems::sentence(PositionProblem::MissingLongitude));
    // Neither reading is Blank or Problem here, so both units are used; fromUnits still applies
    // its own range check.
    checked.position = GeoPosition::fromUnits(lng.units, lat.units);
    return checked;
}

} // namespace PositionEntry
