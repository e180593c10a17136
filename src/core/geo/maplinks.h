#pragma once

#include "core/geo/geoposition.h"

#include <QString>
#include <QStringView>

// The coordinates a map's web address (or a geo: URI) holds, as written.
struct MapLinkReading {
    enum class Kind {
        NotALink,         // the text is no web address: read it as typed coordinates
        Coordinates,      // `first` and `second` hold them
        NoCoordinates,    // a link of a known service without any (a place's page, a short link)
        UnsupportedDatum, // coordinates that are not degrees (Baidu's Mercator metres)
        Unknown,          // a web address of another kind
    };
    Kind kind = Kind::NotALink;
    QString service; // as the user knows it: "高德地图", "OpenStreetMap", ...
    // The two numbers, in the order the link gives them.
    QString first;
    QString second;
    bool longitudeFirst = false;
    GeoDatum datum = GeoDatum::Wgs84;
    // The link does not say its datum: `datum` is a judgement (Google's).
    bool datumAssumed = false;
};

// Recognises the common ways map services put a position in a link:
// - OpenStreetMap: ?mlat=&mlon= (the marker) before #map=zoom/lat/lon;
// - Google Maps: the place's !3dLAT!4dLNG before ?q=, ?query=, ?ll=,
//   ?center=, ?destination= (lat,lng) and before /@lat,lng,zoom (the view);
// - Amap (高德): ?position=, ?location=, ?lnglat=, ?dest= (lng,lat), or
//   ?lng=&lat=; GCJ-02 unless &coordinate=wgs84;
// - Baidu (百度): ?location= or ?latlng= (lat,lng); BD-09 unless &coord_type=
//   says gcj02 or wgs84; its Mercator metres (coord_type=bd09mc, /@x,y,zoom)
//   are UnsupportedDatum;
// - Tencent (腾讯): ?marker=coord:lat,lng, ?coord=, ?center=, ?tocoord=;
//   GCJ-02 unless &coord_type=1 (GPS);
// - geo: URIs (RFC 5870), lat,lon[,alt], with ;crs=wgs84 or none, and the
//   Android form geo:0,0?q=lat,lng(label).
// A link may come without its scheme ("www.openstreetmap.org/...") when its
// host is one of these. Google Maps links do not say their datum: a position
// inside China (ChinaRegion) is taken as GCJ-02, which Google's road map
// there is drawn in, any other as WGS-84, and datumAssumed is set.
namespace MapLinks {
MapLinkReading read(QStringView text);
} // namespace MapLinks
