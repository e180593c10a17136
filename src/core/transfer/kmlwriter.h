#pragma once

#include "core/transfer/waypointwriter.h"

// KML 2.2 (www.opengis.net/kml/2.2): a <Document> named after the title with
// one <Placemark> per waypoint: <name>, <description>, <TimeStamp> and a
// <Point> at "longitude,latitude". Mapping programs show a description as
// HTML (Google Earth runs its scripts), so its text is escaped as HTML
// before the XML writer escapes it again, and its lines are joined with
// <br>: a description never becomes markup. Names are plain text in KML.
class KmlWriter : public WaypointWriter {
public:
    explicit KmlWriter(QIODevice *device) : WaypointWriter(device) {}

    void begin(const QString &title, const QDateTime &time) override;
    void write(const Waypoint &waypoint) override;
    void finish() override;
};
