#pragma once

#include "core/geo/geoposition.h"

#include <QList>

#include <optional>
#include <utility>
#include <vector>

// The spots of a list as pins on a web map (Web Mercator, in the datum the
// map's tiles are drawn in), and what a view of them shows: each spot on its
// own where spots lie apart, a cluster with their count where they crowd.
// Clusters are made here, for the view alone, so that the page never holds
// more than a screenful of markers however long the list (a million spots
// show as a few hundred clusters).
//
// Clusters are the spots that fall in one cell of a grid fixed to the world
// at each zoom (kCellPixels square), so panning does not move them; each
// stands at the mean of its spots. From kClusterlessZoom on, every spot in
// view is shown on its own while there are at most kMaxMarkers of them.
// A set is made once per list, off the window's thread, and only read
// afterwards: any thread may ask it for markers.
class SpotPins {
public:
    static constexpr int kCellPixels = 64;
    static constexpr int kClusterlessZoom = 16;
    static constexpr int kMaxMarkers = 1000;
    // At most this many cells a view (a screen holds a few hundred).
    static constexpr int kMaxCells = 100'000;

    struct Spot {
        qint64 key;
        GeoPosition position; // WGS-84, as stored
        int row = -1;         // where the list holds it
    };
    // `spots` in any order; `mapDatum`: the tiles'.
    SpotPins(const std::vector<Spot> &spots, GeoDatum mapDatum);
    SpotPins() = default;

    std::size_t size() const { return m_pins.size(); }
    // The smallest box that holds every pin, in the map's datum; meaningless
    // when there is none.
    struct Box {
        double west = 180, south = 90, east = -180, north = -90;
    };
    const Box &bounds() const { return m_bounds; }
    GeoDatum mapDatum() const { return m_datum; }

    // In the map's datum, degrees.
    struct LngLat {
        double longitude = 0;
        double latitude = 0;
    };
    std::optional<LngLat> pinOf(qint64 spotKey) const;
    // The row the spot was listed in; -1 when it has no pin.
    int rowOf(qint64 spotKey) const;

    struct View {
        int zoom = 0;
        // Degrees in the map's datum; west > east when the view crosses the
        // 180th meridian.
        double west = -180, south = -85, east = 180, north = 85;
    };
    struct Marker {
        int count = 1;
        qint64 spot = 0; // a single spot's key, and its row
        int row = -1;
        LngLat at;
        // A cluster's spots lie within these.
        double west = 0, south = 0, east = 0, north = 0;
    };
    QList<Marker> markers(const View &view) const;

    // Web Mercator, the world as a unit square: x from the west, y from the north.
    static double xOf(double longitude);
    static double yOf(double latitude);
    static double longitudeOf(double x);
    static double latitudeOf(double y);

private:
    struct Pin;
    const Pin *find(qint64 spotKey) const;

    struct Pin {
        qint64 key;
        double x;
        double y;
        int row;
    };
    std::vector<Pin> m_pins; // by key
    Box m_bounds;
    GeoDatum m_datum = GeoDatum::Wgs84;
};
