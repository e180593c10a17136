#pragma once

#include "core/geo/geoposition.h"

#include <QList>
#include <QString>

#include <utility>

// Distances on a sphere of the Earth's mean radius (IUGG, 6,371,008.8 m) by
// the haversine formula: within about 0.5 % of the distance on the
// ellipsoid, plenty for finding the spots near a point.
namespace GeoDistance {

inline constexpr double kEarthRadiusMetres = 6371008.8;

double metres(const GeoPosition &from, const GeoPosition &to);
double metres(double fromLongitude, double fromLatitude, double toLongitude, double toLatitude);

// For a column of distances: "850 米", "1.2 公里", "35 公里".
QString text(double metres);

} // namespace GeoDistance

// The smallest box of latitudes and longitudes that holds every point within
// a distance of a centre, a little larger for rounding (kMarginDegrees), so
// that a search can first narrow by the box on indexed columns and then
// keep and sort what lies within the true distance. Near a pole the circle
// holds the pole and the box takes every longitude; across the 180th
// meridian the box's longitudes wrap: `west` is then greater than `east`, and
// longitudeRanges() gives the two pieces.
struct GeoBox {
    static constexpr double kMarginDegrees = 1e-6;

    double south = -90, north = 90; // degrees
    double west = -180, east = 180; // degrees; west > east across the 180th meridian
    bool allLongitudes = true;

    static GeoBox around(const GeoPosition &centre, double radiusMetres);

    bool crossesAntimeridian() const { return !allLongitudes && west > east; }
    // One range from west to east, or two: [west, 180] and [-180, east].
    QList<std::pair<double, double>> longitudeRanges() const;
    bool contains(double longitude, double latitude) const;
    bool contains(const GeoPosition &p) const { return contains(p.longitude(), p.latitude()); }
};
