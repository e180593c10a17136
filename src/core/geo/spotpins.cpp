/*
 * Projects spots onto a unit square once, at construction, and answers lookups and views from
 * those pins. The constructor converts each position to the map's datum, widens the bounds and
 * sorts by key, which the binary search behind pinOf() and rowOf() relies on. markers() pads the
 * view, then lists its pins singly or gathers them into grid cells, and turns the results back
 * into degrees.
 */
#include "core/geo/spotpins.h"

#include "core/geo/datumconversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Where Web Mercator ends: the square's edge.
constexpr double kMaxLatitude = 85.0511287798066;
} // namespace

double SpotPins::xOf(double longitude)
{
    return (std::clamp(longitude, -180.0, 180.0) + 180.0) / 360.0;
}

// The clamp keeps tan and 1/cos finite near the poles. The equator gives 0.5, the northern limit 0
// and the southern 1.
double SpotPins::yOf(double latitude)
{
    const double phi = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180.0;
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0;
}

double SpotPins::longitudeOf(double x)
{
    return x * 360.0 - 180.0;
}

// Undoes yOf() only within its clamp: a latitude of 89 comes back as about 85.05.
double SpotPins::latitudeOf(double y)
{
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y))) * 180.0 / std::numbers::pi;
}

SpotPins::SpotPins(const std::vector<Spot> &spots, GeoDatum mapDatum) : m_datum(mapDatum)
{
    m_pins.reserve(spots.size());
    for (const Spot &spot : spots) {
        DatumConversion::LngLat at{spot.position.longitude(), spot.position.latitude()};
        if (mapDatum != GeoDatum::Wgs84)
            at = DatumConversion::convert(at, GeoDatum::Wgs84, mapDatum);
        m_pins.push_back({spot.key, xOf(at.longitude), yOf(at.latitude), spot.row});
        // The box starts inside out (west 180, east -180), so the first spot sets all four sides.
        // It takes the latitude before yOf() clamps it.
        m_bounds.west = std::min(m_bounds.west, at.longitude), m_bounds.east = std::max(m_bounds.east, at.longitude);
        m_bounds.south = std::min(m_bounds.south, at.latitude), m_bounds.north = std::max(m_bounds.north, at.latitude);
    }
    // Sorting loses the list's order, which is why each pin carries its row.
    std::sort(m_pins.begin(), m_pins.end(), [](const Pin &a, const Pin &b) { return a.key < b.key; });
}

// lower_bound gives the first key not less than the one sought, so equality must still be checked.
// The pointer leads into m_pins.
const SpotPins::Pin *SpotPins::find(qint64 spotKey) const
{
    const auto at = std::lower_bound(m_pins.begin(), m_pins.end(), spotKey,
                                     [](const Pin &pin, qint64 key) { return pin.key < key; });
    return at == m_pins.end() || at->key != spotKey ? nullptr : &*at;
}

std::optional<SpotPins::LngLat> SpotPins::pinOf(qint64 spotKey) const
{
    const Pin *pin = find(spotKey);
    if (!pin)
        return std::nullopt;
    return LngLat{longitudeOf(pin->x), latitudeOf(pin->y)};
}

int SpotPins::rowOf(qint64 spotKey) const
{
    const Pin *pin = find(spotKey);
    return pin ? pin->row : -1;
}

QList<SpotPins::Marker> SpotPins::markers(const View &view) const
{
    const int zoom = std::clamp(view.zoom, 0, 24);
    // The world is 256 pixels wide at zoom 0 and doubles with each step, so a cell is 64/256 =
    // 0.25 of the square at zoom 0 and 1/4096 at zoom 10.
    const double worldPixels = 256.0 * std::ldexp(1.0, zoom);
    double cell = kCellPixels / worldPixels;
    // The view and a cell around it, so that the clusters at its edges are
    // whole; across the 180th meridian, every longitude.
    double x0 = view.west > view.east ? 0.0 : xOf(view.west) - cell;
    double x1 = view.west > view.east ? 1.0 : xOf(view.east) + cell;
    // y grows southwards, so the north edge gives the smaller bound.
    double y0 = yOf(view.north) - cell, y1 = yOf(view.south) + cell;
    x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0), x1 = std::min(x1, 1.0), y1 = std::min(y1, 1.0);
    // A view far larger than a screen at its zoom (a page that reports
    // whatever it likes) gets coarser cells rather than a grid without end.
    while ((x1 - x0) / cell * ((y1 - y0) / cell) > double(kMaxCells))
        cell *= 2;
    const auto inView = [&](const Pin &p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
    const auto single = [](const Pin &p) {
        Marker m;
        m.spot = p.key;
        m.row = p.row;
        m.at = {longitudeOf(p.x), latitudeOf(p.y)};
        m.west = m.east = m.at.longitude;
        m.south = m.north = m.at.latitude;
        return m;
    };

    QList<Marker> markers;
    if (zoom >= kClusterlessZoom) {
        for (const Pin &p : m_pins) {
            if (!inView(p))
                continue;
            // Tested before appending, so exactly kMaxMarkers pins are still shown singly; one
            // more clears the list.
            if (markers.size() == kMaxMarkers) {
                markers.clear();
                break; // too many to show one by one: clustered below
            }
            markers.append(single(p));
        }
        // An empty list has two causes: no pin in view, which returns it as it is, or too many,
        // which goes on to the clusters.
        if (!markers.isEmpty() || std::none_of(m_pins.begin(), m_pins.end(), inView))
            return markers;
    }

    // Counted from the world's corner, not the view's, so a pin keeps its cell as the view pans at
    // one cell size.
    const auto cellOf = [&](double v) { return qint64(std::floor(v / cell)); };
    const qint64 firstColumn = cellOf(x0), firstRow = cellOf(y0);
    // Both end cells count, hence the + 1.
    const qint64 columns = cellOf(x1) - firstColumn + 1, rows = cellOf(y1) - firstRow + 1;
    struct Cell {
        int count = 0;
        const Pin *first = nullptr;
        double sumX = 0, sumY = 0;
        // Minimum and maximum start at opposite ends of the square, so the first pin replaces
        // both.
        double minX = 1, maxX = 0, minY = 1, maxY = 0;
    };
    std::vector<Cell> cells(std::size_t(columns * rows));
    for (const Pin &p : m_pins) {
        if (!inView(p))
            continue;
        const qint64 column = std::min(cellOf(p.x) - firstColumn, columns - 1);
        const qint64 row = std::min(cellOf(p.y) - firstRow, rows - 1);
        Cell &c = cells[std::size_t(row * columns + column)];
        if (c.count++ == 0)
            c.first = &p;
        c.sumX += p.x, c.sumY += p.y;
        c.minX = std::min(c.minX, p.x), c.maxX = std::max(c.maxX, p.x);
        c.minY = std::min(c.minY, p.y), c.maxY = std::max(c.maxY, p.y);
    }
    for (const Cell &c : cells) {
        if (c.count == 0)
            continue;
        if (c.count == 1) {
            markers.append(single(*c.first));
            continue;
        }
        Marker m;
        m.count = c.count;
        // The mean is taken on the square, not in degrees: y of 0 and 0.5 average to 0.25, about
        // 66.5° north.
        m.at = {longitudeOf(c.sumX / c.count), latitudeOf(c.sumY / c.count)};
        m.west = longitudeOf(c.minX), m.east = longitudeOf(c.maxX);
        m.north = latitudeOf(c.minY), m.south = latitudeOf(c.maxY);
        markers.append(m);
    }
    return markers;
}
