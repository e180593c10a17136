#pragma once

#include "core/geo/geoposition.h"

#include <QDateTime>
#include <QString>

// A named point as GPS receivers, fish finders and mapping programs exchange
// them: a spot with a position.
struct Waypoint {
    GeoPosition position; // WGS-84
    QString name;
    // The spot's other fields, one "标题：值" line each (WaypointText).
    QString description;
    QDateTime time; // when the spot was added; invalid for none
};
