#pragma once

#include "core/transfer/waypointwriter.h"

// GPX 1.1 (www.topografix.com/GPX/1/1): a <metadata> with the title and the
// time, then one <wpt lat lon> per waypoint with <time>, <name> and <desc>
// in the schema's order, each left out when empty. Coordinates in
// GeoPosition's text form.
class GpxWriter : public WaypointWriter {
public:
    explicit GpxWriter(QIODevice *device) : WaypointWriter(device) {}

    void begin(const QString &title, const QDateTime &time) override;
    void write(const Waypoint &waypoint) override;
    void finish() override;
};
