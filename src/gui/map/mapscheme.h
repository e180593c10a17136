#pragma once

#include <QUrl>

// The program's own address scheme for its map page, "tenkaro-map": the
// page, Leaflet (from Debian's libjs-leaflet and libjs-leaflet.markercluster),
// Qt's WebChannel script and the tiles of an MBTiles file are served from
// the program (MapSchemeHandler), so the map needs no network but for online
// tiles, and the page's policy lets scripts come from nowhere else.
namespace MapScheme {

inline constexpr const char *kName = "tenkaro-map";
inline constexpr const char *kHost = "app";

// Tells the browser engine about the scheme: once, before the application
// object is made.
void registerScheme();

// The page, and the address MBTiles tiles are asked for ({z}/{x}/{y}).
QUrl pageAddress();
QString tileAddress();

} // namespace MapScheme
