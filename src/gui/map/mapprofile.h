#pragma once

#include "core/settings/maptilesource.h"

#include <QObject>
#include <QVariantMap>

class QWebEngineProfile;

// What a map page is shown with, made with its view: the browser profile
// (its own, kept in memory; its User-Agent names the program and a contact,
// as tile servers' policies ask; the program's scheme answered by
// MapSchemeHandler) and the tiles config.ini names, with the MBTiles file,
// if set, opened. The page must go before it.
class MapProfile : public QObject {
    Q_OBJECT
public:
    // `tiles` as the view that shows the page read them.
    explicit MapProfile(const MapTileSource &tiles, QObject *parent = nullptr);

    QWebEngineProfile *profile() const { return m_profile; }
    const MapTileSource &tiles() const { return m_tiles; }
    // What the page is told of its tiles: their address (empty for none),
    // zooms, credit, and a note when an MBTiles file cannot be used.
    const QVariantMap &tileConfig() const { return m_tileConfig; }

    // "Tenkaro/<version> (+<contact>)".
    static QString userAgent();

private:
    QWebEngineProfile *m_profile = nullptr;
    MapTileSource m_tiles;
    QVariantMap m_tileConfig;
};
