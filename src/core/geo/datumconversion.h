#pragma once

#include "core/geo/geoposition.h"

// Between WGS-84 (GPS), GCJ-02 (the datum maps published for mainland China
// are drawn in, some 100 to 700 m off) and BD-09 (Baidu's, a further shift
// of GCJ-02), by the published formulas:
// - WGS-84 to GCJ-02: the offset on the Krasovsky ellipsoid (semi-major axis
//   6378245.0 m, first eccentricity squared 0.00669342162296594323), applied
//   only where ChinaRegion::contains says maps shift positions; elsewhere the
//   two are the same;
// - GCJ-02 to BD-09: the rotation and scaling about the origin plus the
//   constant (0.0065, 0.006), everywhere.
// The other way round has no formula: the inverse is found by iterating the
// forward formula until it gives back the point within kInverseTolerance
// degrees (about 0.1 mm), or for at most kMaxIterations rounds. A GCJ-02
// point whose WGS-84 origin would lie outside the region is its own origin.
namespace DatumConversion {

struct LngLat {
    double longitude = 0;
    double latitude = 0;
};

inline constexpr double kInverseTolerance = 1e-9;
inline constexpr int kMaxIterations = 30;

LngLat wgs84ToGcj02(LngLat wgs);
LngLat gcj02ToWgs84(LngLat gcj);
LngLat gcj02ToBd09(LngLat gcj);
LngLat bd09ToGcj02(LngLat bd);
LngLat wgs84ToBd09(LngLat wgs);
LngLat bd09ToWgs84(LngLat bd);

LngLat convert(LngLat point, GeoDatum from, GeoDatum to);
// Rounded to GeoPosition's units; nothing when the result falls out of
// range (only ever at the ends of the ranges, where BD-09's constant shift
// can push a point over).
std::optional<GeoPosition> convert(const GeoPosition &position, GeoDatum from, GeoDatum to);

} // namespace DatumConversion
