#pragma once

#include "core/geo/geoposition.h"

#include <QString>

#include <optional>

// Where the map page's tiles come from, as config.ini's section `setting`
// says (each key read afresh, an invalid value ignored in favour of the
// built-in one):
// - `maptiles`: the tiles' address, http or https, with {z}, {x} and {y}
//   where the zoom and the tile's column and row go, {s} for one of the
//   servers a, b, c as the first label of the host, and {r} for Leaflet's
//   "@2x" on sharp screens; nothing else in braces, and the host named
//   plainly (letters, digits, "-" and "."). The built-in tiles are
//   OpenStreetMap's standard ones, whose policy allows a program's
//   interactive use and forbids bulk or offline download: the map asks only
//   for the tiles it shows.
// - `mapdatum`: wgs84, gcj02 or bd09, the datum the tiles of `maptiles` or
//   `mbtiles` are drawn in (maps published for mainland China are GCJ-02);
//   the built-in tiles' is WGS-84 whatever it says.
// - `mapattribution`: the line crediting the tiles of `maptiles` or
//   `mbtiles`, shown as plain text; the built-in tiles always show
//   OpenStreetMap's.
// - `mbtiles`: an MBTiles file (relative paths from the folder config.ini
//   is in) whose tiles are shown in place of any address: the map without a
//   network. Its own attribution is used when `mapattribution` is empty.
struct MapTileSource {
    static inline const QString kBuiltInAddress = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    static inline const QString kBuiltInAttribution = QStringLiteral("© OpenStreetMap 贡献者");

    QString address = kBuiltInAddress;
    GeoDatum datum = GeoDatum::Wgs84;
    QString attribution = kBuiltInAttribution;
    // Absolute; empty for none.
    QString mbtilesPath;

    // What the page's policy lets images come from for `address`: its
    // scheme and host ("https://tile.openstreetmap.org", "https://*.tile.example.cn:8080").
    QString imageOrigin() const;

    // Whether `address` is one the map may ask for tiles (see above).
    static bool isUsableAddress(const QString &address);
    // The datum a `mapdatum` value names; nothing for any other text.
    static std::optional<GeoDatum> datumNamed(const QString &text);
};

namespace Settings {
// config.ini's tile settings in the current folder.
MapTileSource mapTiles();
} // namespace Settings
