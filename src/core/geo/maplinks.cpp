/*
 * Reads a position out of a map link from the address alone, without any network access. read()
 * picks a reader by the host; the reader tries the places where that service puts numbers in a
 * fixed order and takes the first pair whose two parts are both numbers. Results are built by
 * found() or without(), so a known service with no usable pair still comes back with its name. The
 * numbers stay as text, in the link's own order and datum: nothing here swaps, converts or
 * range-checks them.
 */
#include "core/geo/maplinks.h"

#include "core/geo/chinaregion.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <cstdlib>
#include <optional>

namespace {

using Kind = MapLinkReading::Kind;

// Two numbers as text in the link's order. Which one is the longitude is known only from the
// `longitudeFirst` that the reader passes to found().
struct Pair {
    QString first;
    QString second;
};

bool isNumber(const QString &text)
{
    return GeoPosition::parseDecimal(text).has_value();
}

// "30.5,114.3", "30.5, +114.3", "30.5,114.3,15z": the first two numbers.
std::optional<Pair> pairIn(const QString &value, QChar separator = u',')
{
    const QStringList parts = value.split(separator);
    if (parts.size() < 2)
        return std::nullopt;
    // Later parts are ignored, which drops a zoom or an altitude. Both parts must parse, so
    // callers may dereference parseDecimal() of either without checking again.
    Pair pair{parts[0].trimmed(), parts[1].trimmed()};
    if (!isNumber(pair.first) || !isNumber(pair.second))
        return std::nullopt;
    return pair;
}

// The query item of that name, its case ignored, decoded; empty when absent.
QString param(const QUrlQuery &query, QStringView name)
{
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items)
        if (QStringView(item.first).compare(name, Qt::CaseInsensitive) == 0)
            return item.second.trimmed();
    return {};
}

bool hostIs(const QString &host, QStringView domain)
{
    return host == domain || host.endsWith(u'.' + domain.toString());
}

MapLinkReading found(const QString &service, const Pair &pair, bool longitudeFirst, GeoDatum datum)
{
    MapLinkReading r;
    r.kind = Kind::Coordinates;
    r.service = service;
    r.first = pair.first;
    r.second = pair.second;
    r.longitudeFirst = longitudeFirst;
    r.datum = datum;
    return r;
}

MapLinkReading without(const QString &service, Kind kind = Kind::NoCoordinates)
{
    MapLinkReading r;
    r.kind = kind;
    r.service = service;
    return r;
}

MapLinkReading openStreetMap(const QUrl &url, const QUrlQuery &query)
{
    const QString service = QStringLiteral("OpenStreetMap");
    const QString mlat = param(query, u"mlat"), mlon = param(query, u"mlon");
    // The marker is the chosen point, while map= in the fragment is only the centre of the view,
    // so the marker has to be tried first.
    if (isNumber(mlat) && isNumber(mlon))
        return found(service, {mlat, mlon}, false, GeoDatum::Wgs84);
    const QString fragment = url.fragment(QUrl::FullyDecoded);
    // The zoom must be there but is not captured. The character class also lets through text such
    // as 1.2.3 or a lone sign, which is why each capture still goes through isNumber().
    static const QRegularExpression map(QStringLiteral("(?:^|&)map=[0-9.]+/([-+0-9.]+)/([-+0-9.]+)"));
    const QRegularExpressionMatch m = map.match(fragment);
    if (m.hasMatch() && isNumber(m.captured(1)) && isNumber(m.captured(2)))
        return found(service, {m.captured(1), m.captured(2)}, false, GeoDatum::Wgs84);
    const QString lat = param(query, u"lat"), lon = param(query, u"lon");
    if (isNumber(lat) && isNumber(lon))
        return found(service, {lat, lon}, false, GeoDatum::Wgs84);
    return without(service);
}

// Google's road map of mainland China is drawn in GCJ-02 and its links give
// positions there in it; its satellite view, and the map everywhere else,
// are in WGS-84. A link does not say which view it came from: a position
// inside China is taken as GCJ-02 (the road map is what links are mostly
// copied from), and either way the datum is marked as assumed.
MapLinkReading googleFound(const Pair &pair)
{
    const double latitude = pair.first.toDouble(), longitude = pair.second.toDouble();
    MapLinkReading r = found(QStringLiteral("谷歌地图"), pair, false,
                             ChinaRegion::contains(longitude, latitude) ? GeoDatum::Gcj02 : GeoDatum::Wgs84);
    r.datumAssumed = true;
    return r;
}

MapLinkReading google(const QUrl &url, const QUrlQuery &query)
{
    const QString service = QStringLiteral("谷歌地图");
    const QString path = url.path(QUrl::FullyDecoded);
    // A place link can hold two positions: in /maps/place/X/@30.5,114.3,15z/data=!3d30.6!4d114.4
    // the view is centred on the first, but the place is at 30.6, 114.4.
    static const QRegularExpression place(QStringLiteral("!3d([-+0-9.]+)!4d([-+0-9.]+)"));
    QRegularExpressionMatch m = place.match(path);
    if (m.hasMatch() && isNumber(m.captured(1)) && isNumber(m.captured(2)))
        return googleFound({m.captured(1), m.captured(2)});
    // A parameter holding words instead of numbers gives no pair and is passed over, so
    // q=Wuhan&ll=30.5,114.3 is still read from ll.
    for (QStringView name : {u"q", u"query", u"ll", u"center", u"destination", u"daddr"})
        if (const std::optional<Pair> pair = pairIn(param(query, name)))
            return googleFound(*pair);
    static const QRegularExpression view(QStringLiteral("/@([-+0-9.]+),([-+0-9.]+)"));
    m = view.match(path);
    if (m.hasMatch() && isNumber(m.captured(1)) && isNumber(m.captured(2)))
        return googleFound({m.captured(1), m.captured(2)});
    // Last resort: the path segment itself may be the position, as in /maps/search/30.5,+114.3. A
    // place's name there fails in pairIn() and the link counts as having no coordinates.
    static const QRegularExpression searched(QStringLiteral("/(?:search|place)/([^/]+)"));
    m = searched.match(path);
    if (m.hasMatch())
        if (const std::optional<Pair> pair = pairIn(m.captured(1)))
            return googleFound(*pair);
    return without(service);
}

MapLinkReading amap(const QUrlQuery &query)
{
    const QString service = QStringLiteral("高德地图");
    // The datum is settled once, before the parameters, because it applies to whichever of them
    // holds the pair.
    const GeoDatum datum =
        param(query, u"coordinate").compare(u"wgs84", Qt::CaseInsensitive) == 0 ? GeoDatum::Wgs84 : GeoDatum::Gcj02;
    for (QStringView name : {u"position", u"location", u"lnglat", u"dest", u"destination"})
        if (const std::optional<Pair> pair = pairIn(param(query, name)))
            return found(service, *pair, true, datum);
    // The name lon is tried only when lng is absent or empty; an lng that is not a number is not
    // replaced by it.
    QString lng = param(query, u"lng");
    if (lng.isEmpty())
        lng = param(query, u"lon");
    const QString lat = param(query, u"lat");
    if (isNumber(lng) && isNumber(lat))
        return found(service, {lng, lat}, true, datum);
    return without(service);
}

MapLinkReading baidu(const QUrl &url, const QUrlQuery &query)
{
    const QString service = QStringLiteral("百度地图");
    const QString type = param(query, u"coord_type").toLower();
    // The numbers after /@ are projected metres, so the link is turned down before its parameters
    // are looked at.
    if (url.path(QUrl::FullyDecoded).startsWith(QLatin1String("/@")))
        return without(service, Kind::UnsupportedDatum);
    for (QStringView name : {u"location", u"latlng"}) {
        const std::optional<Pair> pair = pairIn(param(query, name));
        if (!pair)
            continue;
        // Metres are also recognised by size, whatever coord_type says: 12734567,3556789 has both
        // numbers beyond 180 and cannot be degrees. Both must be that large; a pair with only one
        // such number goes on as degrees.
        if (type == u"bd09mc" ||
            (std::abs(*GeoPosition::parseDecimal(pair->first)) > GeoPosition::kMaxLongitudeUnits &&
             std::abs(*GeoPosition::parseDecimal(pair->second)) > GeoPosition::kMaxLongitudeUnits))
            return without(service, Kind::UnsupportedDatum);
        if (type.isEmpty() || type == u"bd09ll")
            return found(service, *pair, false, GeoDatum::Bd09);
        if (type == u"gcj02")
            return found(service, *pair, false, GeoDatum::Gcj02);
        if (type == u"wgs84")
            return found(service, *pair, false, GeoDatum::Wgs84);
        // A coord_type not listed above is refused rather than read as BD-09, since the wrong
        // datum would shift the position without any sign of it.
        return without(service, Kind::UnsupportedDatum);
    }
    return without(service);
}

MapLinkReading tencent(const QUrlQuery &query)
{
    const QString service = QStringLiteral("腾讯地图");
    const GeoDatum datum = param(query, u"coord_type") == u"1" ? GeoDatum::Wgs84 : GeoDatum::Gcj02;
    // marker=coord:lat,lng;title:...;addr:...
    static const QRegularExpression marker(QStringLiteral("(?:^|;)coord:([^;]+)"));
    // From coord:30.5,114.3;title:A this captures 30.5,114.3. A marker without a usable pair does
    // not end the search; the plain parameters below are tried next.
    const QRegularExpressionMatch m = marker.match(param(query, u"marker"));
    if (m.hasMatch())
        if (const std::optional<Pair> pair = pairIn(m.captured(1)))
            return found(service, *pair, false, datum);
    for (QStringView name : {u"coord", u"center", u"tocoord"})
        if (const std::optional<Pair> pair = pairIn(param(query, name)))
            return found(service, *pair, false, datum);
    return without(service);
}

// geo:lat,lon[,alt][;crs=...][;u=...][?q=...]
MapLinkReading geoUri(QStringView text)
{
    const QString service = QStringLiteral("geo:");
    // Decoded before it is split, so that an escaped comma, as in geo:30.5%2C114.3, still
    // separates the two numbers.
    const QString rest = QUrl::fromPercentEncoding(text.mid(4).toUtf8());
    const qsizetype question = rest.indexOf(u'?');
    const QString head = question < 0 ? rest : rest.left(question);
    const QString query = question < 0 ? QString() : rest.mid(question + 1);
    QStringList params = head.split(u';');
    const QString coordinates = params.takeFirst();
    // Only crs matters here; other parameters, such as the uncertainty u, are skipped. A foreign
    // crs is refused before the numbers are read, because they would not be WGS-84.
    for (const QString &p : std::as_const(params)) {
        const QString name = p.section(u'=', 0, 0).trimmed().toLower();
        if (name == u"crs" && p.section(u'=', 1).trimmed().compare(u"wgs84", Qt::CaseInsensitive) != 0)
            return without(service, Kind::UnsupportedDatum);
    }
    std::optional<Pair> pair = pairIn(coordinates);
    if (!pair)
        return without(service);
    // Compared in units, so 0,0 and 0.0,-0 both count as the placeholder. With any other
    // coordinates q is ignored.
    const bool origin = *GeoPosition::parseDecimal(pair->first) == 0 && *GeoPosition::parseDecimal(pair->second) == 0;
    if (origin && !query.isEmpty()) {
        // Android's form: the position is in q, a label in brackets after it.
        const QString q = QUrlQuery(query).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        // Cutting at the bracket turns 30.5,114.3(Home) into 30.5,114.3; without a bracket
        // section() returns the whole text.
        if (const std::optional<Pair> inQuery = pairIn(q.section(u'(', 0, 0)))
            pair = inQuery;
    }
    return found(service, *pair, false, GeoDatum::Wgs84);
}

bool isGoogleHost(const QString &host)
{
    // Accepts one or two short endings, as in google.com, google.co.uk and maps.google.com.hk. The
    // start or a dot is required before the name, so notgoogle.com does not match.
    static const QRegularExpression google(QStringLiteral("(?:^|\\.)google(?:\\.[a-z]{2,3}){1,2}$"));
    return google.match(host).hasMatch();
}

} // namespace

namespace MapLinks {

MapLinkReading read(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.startsWith(u"geo:", Qt::CaseInsensitive))
        return geoUri(trimmed);
    const bool hasScheme = trimmed.startsWith(u"http://", Qt::CaseInsensitive) ||
                           trimmed.startsWith(u"https://", Qt::CaseInsensitive);
    // Typed coordinates come through here too. "30.5, 114.3" leaves at once because of its space;
    // "30.5,114.3" goes on, but matches no known host and still ends as NotALink, so the caller
    // can read it as coordinates.
    if (!hasScheme && (trimmed.contains(u' ') || !trimmed.contains(u'.')))
        return {};
    const QUrl url(hasScheme ? trimmed.toString() : QStringLiteral("https://") + trimmed.toString(), QUrl::TolerantMode);
    if (!url.isValid())
        return hasScheme ? without({}, Kind::Unknown) : MapLinkReading{};
    const QString host = url.host().toLower();
    const QUrlQuery query(url);
    if (hostIs(host, u"openstreetmap.org") || hostIs(host, u"osm.org"))
        return openStreetMap(url, query);
    // A short link carries no position in its own text and is not followed, so only the service
    // can be named.
    if (hostIs(host, u"goo.gl"))
        return without(QStringLiteral("谷歌地图"));
    // Google's other pages share the host, so a maps. host or a /maps path is required; otherwise
    // a web search for two numbers would be read as a position.
    if (isGoogleHost(host) && (host.startsWith(QLatin1String("maps.")) || url.path().startsWith(QLatin1String("/maps"))))
        return google(url, query);
    if (hostIs(host, u"amap.com") || hostIs(host, u"autonavi.com"))
        return amap(query);
    if (hostIs(host, u"map.baidu.com"))
        return baidu(url, query);
    if (hostIs(host, u"map.qq.com"))
        return tencent(query);
    // With a scheme the text is surely an address, only not a known one; without it, the text may
    // be anything and is left to the caller as NotALink.
    return hasScheme ? without({}, Kind::Unknown) : MapLinkReading{};
}

} // namespace MapLinks
