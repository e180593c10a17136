#pragma once

#include "core/geo/geoposition.h"

#include <QString>

#include <vector>

class Connection;

// The spots within a distance of a point, nearest first: narrowed in SQL by
// the box around the circle (on the index of latitudes), then kept and
// sorted by their true distance. Positions whose spot is gone are not
// found; a directory without positions has none.
namespace NearbySpots {

// At most this many are kept, the nearest.
inline constexpr int kMaxFound = 1000;

struct Found {
    QString spotId;
    QString regionId;
    QString name;
    QString address;
    GeoPosition position;
    double metres = 0;
};

// Throws DatabaseError, or StoppedOnRequest when the connection's stop check
// says so.
std::vector<Found> find(Connection &connection, const GeoPosition &centre, double radiusMetres);

} // namespace NearbySpots
