/*
 * Turns the map's markers into plain maps and lists that can cross the WebChannel, with different
 * keys for a single spot and for a group.
 */
#include "gui/map/mapbridge.h"

QVariantList MapBridge::markerList(const QList<SpotPins::Marker> &markers,
                                   const std::function<QString(const SpotPins::Marker &)> &nameOf)
{
    QVariantList list;
    list.reserve(markers.size());
    for (const SpotPins::Marker &m : markers) {
        QVariantMap marker{{QStringLiteral("count"), m.count},
                           {QStringLiteral("lat"), m.at.latitude},
                           {QStringLiteral("lng"), m.at.longitude}};
        // A count of 1 gives `spot` and perhaps `name`; a count of 5 gives the group's four bounds
        // instead.
        if (m.count == 1) {
            // Sent as text, the form in which pinClicked() and describe() take it back.
            marker.insert(QStringLiteral("spot"), QString::number(m.spot));
            if (nameOf)
                marker.insert(QStringLiteral("name"), nameOf(m));
        } else {
            marker.insert(QStringLiteral("west"), m.west);
            marker.insert(QStringLiteral("south"), m.south);
            marker.insert(QStringLiteral("east"), m.east);
            marker.insert(QStringLiteral("north"), m.north);
        }
        list.append(marker);
    }
    return list;
}
