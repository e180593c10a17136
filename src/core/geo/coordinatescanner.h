#pragma once

#include "core/geo/positionproblem.h"

#include <QList>
#include <QStringView>

// Which of the two a number is marked as, by a letter (N S E W), a Chinese
// word (北纬 南纬 东经 西经, 纬度 经度) or a label (lat, lng, lon).
enum class CoordinateAxis { Unstated, Latitude, Longitude };

// One number of a coordinate text, in units of 1e-7 degree (GeoPosition's),
// south and west negative.
struct WrittenCoordinate {
    qint64 units = 0;
    CoordinateAxis axis = CoordinateAxis::Unstated;
};

struct ScannedCoordinates {
    QList<WrittenCoordinate> coordinates;
    PositionProblem problem = PositionProblem::None;
    bool blank = false; // nothing but blanks
};

// Reads the coordinates a person writes, in the order written, without
// deciding which is which:
// - decimal degrees with an optional sign ("30.5184", "-0.5", "+114");
// - degrees, minutes and seconds with their marks (30°31'06.2", 30°31.103',
//   30度31分6秒; ′ ″ ’ ” '' count as the marks), only the last part with
//   decimals, minutes and seconds below 60;
// - a hemisphere before or after (N S E W in either case, 北纬 南纬 东经 西经)
//   or a label before (纬度 经度 lat latitude lng lon long longitude);
//   经纬度, 坐标, 位置 and GPS are passed over;
// - between them commas, semicolons, blanks, "/", "|", "、", ":" and "=";
//   full-width forms count as the plain ones.
// A decimal comma is not read ("30,5" is two numbers). Letters and signs
// that disagree are a problem, and so is anything else in the text.
namespace CoordinateScanner {
// Longer texts are not coordinates.
inline constexpr qsizetype kMaxTextLength = 1000;

ScannedCoordinates scan(QStringView text);
} // namespace CoordinateScanner
