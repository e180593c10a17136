#pragma once

#include "core/geo/coordinatescanner.h"
#include "core/geo/geoposition.h"
#include "core/geo/positionproblem.h"

#include <QString>
#include <QStringView>

#include <optional>

// What a text gives as a position.
struct PositionReading {
    enum class Status {
        Blank,    // nothing but blanks: no position
        Position, // `written` holds it
        Problem,  // `problem` says why there is none
    };
    Status status = Status::Blank;
    PositionProblem problem = PositionProblem::None;
    // The numbers as written, in `datum`: a link of a map drawn in GCJ-02 or
    // BD-09 gives them in that; wgs84() converts.
    std::optional<GeoPosition> written;
    GeoDatum datum = GeoDatum::Wgs84;
    // The text gave the longitude first: a link that does so, the order the
    // caller stated, or two numbers of which only the second can be a
    // latitude ("114.3108, 30.5184").
    bool longitudeFirst = false;
    // The map service of a link ("高德地图"); empty for typed coordinates.
    QString service;
    // The link does not say its datum, and `datum` was judged (MapLinks).
    bool datumAssumed = false;

    bool isPosition() const { return status == Status::Position; }
    // The position in WGS-84, as the directory stores it.
    std::optional<GeoPosition> wgs84() const;
    // The problem's Chinese sentence; empty unless there is a problem.
    QString sentence() const { return PositionProblems::sentence(problem, service); }
};

// One number for the 经度 or the 纬度 field alone.
struct CoordinateReading {
    PositionReading::Status status = PositionReading::Status::Blank;
    PositionProblem problem = PositionProblem::None;
    qint64 units = 0; // GeoPosition's units
    QString text() const { return GeoPosition::unitsText(units); }
    QString sentence() const { return PositionProblems::sentence(problem); }
};

// Which comes first in a cell that holds both, where nothing else says.
enum class CoordinateOrder { Unstated, LatitudeFirst, LongitudeFirst };

// Reading positions from what people paste and what files hold. Longitude
// from -180 to 180 and latitude from -90 to 90 are checked everywhere.
namespace CoordinateText {

// A pasted or typed position, or a cell of an imported file that holds both:
// - a map link or a geo: URI (MapLinks): the link's own order and datum;
// - two numbers as CoordinateScanner reads them ("30.5184, 114.3108",
//   "30°31'06.2\"N 114°18'38.9\"E", "东经114.3108 北纬30.5184"). Letters or
//   labels say which is which; otherwise `order`; when that is Unstated, the
//   first is the latitude (as map programs copy positions) unless only the
//   second can be one.
PositionReading read(QStringView text, CoordinateOrder order = CoordinateOrder::Unstated);

// The 经度 or 纬度 field alone (`axis` says which), or an imported column of
// one: one number as CoordinateScanner reads it, its letter, if any, of
// that axis.
CoordinateReading readOne(QStringView text, CoordinateAxis axis);

// An imported file's two columns: both blank is no position; one alone is a
// problem.
PositionReading readColumns(QStringView longitude, QStringView latitude);

// The order a column's title gives, for a cell holding both: "经度/纬度",
// "lng,lat", "Lon Lat" give LongitudeFirst; "纬度,经度", "lat/lng" give
// LatitudeFirst; "经纬度", "坐标", "GPS" and others say nothing.
CoordinateOrder orderForTitle(QStringView title);

} // namespace CoordinateText
