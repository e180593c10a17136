/*
 * Sets up the browser profile for the map page and works out which tiles the page is told to use.
 * The tile settings start from the configured address and are overwritten if an MBTiles file is
 * named, whether it opens or not. The opened file is then handed to the scheme handler, which is
 * installed on the profile last.
 */
#include "gui/map/mapprofile.h"

#include "core/database/databaseerror.h"
#include "core/geo/mbtilesfile.h"
#include "core/settings/deployment.h"
#include "gui/map/mapscheme.h"
#include "gui/map/mapschemehandler.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {
const QString kOfflineNote = QStringLiteral("地图底图没有载入（可能没有网络）。钓场照常标在空白底图上；"
                                            "要在没有网络时使用地图，请在 config.ini 中用 mbtiles= 指定离线地图文件。");
} // namespace

QString MapProfile::userAgent()
{
    return QStringLiteral("Tenkaro/%1 (+%2)").arg(QLatin1String(TENKARO_VERSION), QLatin1String(Deployment::kSupportEmail));
}

MapProfile::MapProfile(const MapTileSource &tiles, QObject *parent) : QObject(parent), m_tiles(tiles)
{
    m_profile = new QWebEngineProfile(this); // off the record: nothing on disk
    m_profile->setHttpUserAgent(userAgent());
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);

    std::unique_ptr<MbTilesFile> mbtiles;
    QString note;
    m_tileConfig.insert(QStringLiteral("tiles"), m_tiles.address);
    m_tileConfig.insert(QStringLiteral("minNativeZoom"), 0);
    // These hold for the configured address; a file that opens replaces them, so one with zooms 5
    // to 14 gives 5 and 14 here.
    m_tileConfig.insert(QStringLiteral("maxNativeZoom"), 19);
    QString attribution = m_tiles.attribution;
    if (!m_tiles.mbtilesPath.isEmpty()) {
        try {
            mbtiles = std::make_unique<MbTilesFile>(m_tiles.mbtilesPath);
            m_tileConfig.insert(QStringLiteral("tiles"), MapScheme::tileAddress());
            m_tileConfig.insert(QStringLiteral("minNativeZoom"), mbtiles->minZoom());
            m_tileConfig.insert(QStringLiteral("maxNativeZoom"), mbtiles->maxZoom());
            // A credit given in the settings wins over the one in the file.
            if (attribution.isEmpty())
                attribution = mbtiles->attribution();
        } catch (const DatabaseError &error) {
            // The pins show on the plain background; the note says why.
            m_tileConfig.insert(QStringLiteral("tiles"), QString());
            note = error.message() + QStringLiteral("钓场照常标在空白底图上。");
        }
    }
    m_tileConfig.insert(QStringLiteral("attribution"), attribution);
    m_tileConfig.insert(QStringLiteral("note"), note);
    // A file's tiles that fail are tiles it does not have (a region's map
    // has none elsewhere): no note for those.
    m_tileConfig.insert(QStringLiteral("offlineNote"), mbtiles ? QString() : kOfflineNote);
    // The file moves into the handler here and leaves `mbtiles` null, so whatever depends on it,
    // such as offlineNote, must be settled before.
    m_profile->installUrlSchemeHandler(MapScheme::kName, new MapSchemeHandler(m_tiles, std::move(mbtiles), this));
}
