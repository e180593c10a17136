#include "core/settings/maptilesource.h"

#include <optional>

#include "core/settings/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
// The shape the address must have once its marks are filled in: scheme,
// a plain host and port, then a path and query of URL characters alone, so
// that it says nothing but where a tile is.
const QRegularExpression &addressShape()
{
    static const QRegularExpression shape(QStringLiteral(
        "^https?://(\\{s\\}\\.)?[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*(:[0-9]{1,5})?/[A-Za-z0-9._~!$&'()*+,;=:@/%?{}-]*$"));
    return shape;
}

QString setting(const QString &key)
{
    return IniFile::readString(QDir::current().filePath(QStringLiteral("config.ini")), QStringLiteral("setting"), key)
        .trimmed();
}
} // namespace

bool MapTileSource::isUsableAddress(const QString &address)
{
    if (!addressShape().match(address).hasMatch())
        return false;
    for (const char *mark : {"{z}", "{x}", "{y}"})
        if (!address.contains(QLatin1String(mark)))
            return false;
    // No marks but the known ones, and {s} only at the front of the host.
    QString rest = address;
    for (const char *mark : {"{z}", "{x}", "{y}", "{r}"})
        rest.remove(QLatin1String(mark));
    rest.replace(QRegularExpression(QStringLiteral("^(https?://)\\{s\\}\\.")), QStringLiteral("\\1"));
    if (rest.contains(u'{') || rest.contains(u'}'))
        return false;
    // Filled in as the map fills it, it must be a plain address.
    QString filled = address;
    filled.replace(QLatin1String("{s}"), QLatin1String("a"));
    for (const char *mark : {"{z}", "{x}", "{y}"})
        filled.replace(QLatin1String(mark), QLatin1String("0"));
    filled.remove(QLatin1String("{r}"));
    const QUrl url(filled, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty();
}

std::optional<GeoDatum> MapTileSource::datumNamed(const QString &text)
{
    const QString name = text.trimmed().toLower().remove(u'-');
    if (name == u"wgs84")
        return GeoDatum::Wgs84;
    if (name == u"gcj02")
        return GeoDatum::Gcj02;
    if (name == u"bd09")
        return GeoDatum::Bd09;
    return std::nullopt;
}

QString MapTileSource::imageOrigin() const
{
    // Scheme and authority, {s} standing for any one label.
    const qsizetype hostStart = address.indexOf(QLatin1String("://")) + 3;
    const qsizetype pathStart = address.indexOf(u'/', hostStart);
    QString origin = address.left(pathStart);
    origin.replace(QLatin1String("{s}"), QLatin1String("*"));
    return origin;
}

namespace Settings {

MapTileSource mapTiles()
{
    MapTileSource source;
    const QString address = setting(QStringLiteral("maptiles"));
    const QString file = setting(QStringLiteral("mbtiles"));
    const bool ownTiles = MapTileSource::isUsableAddress(address) || !file.isEmpty();
    if (!ownTiles)
        return source; // OpenStreetMap's, in its datum and with its credit
    if (MapTileSource::isUsableAddress(address))
        source.address = address;
    if (!file.isEmpty())
        source.mbtilesPath = QFileInfo(QDir::current(), file).absoluteFilePath();
    source.attribution = setting(QStringLiteral("mapattribution"));
    if (const std::optional<GeoDatum> datum = MapTileSource::datumNamed(setting(QStringLiteral("mapdatum"))))
        source.datum = *datum;
    return source;
}

} // namespace Settings
