#pragma once

#include "core/settings/maptilesource.h"

#include <QHash>
#include <QPointer>
#include <QThread>
#include <QWebEngineUrlSchemeHandler>

#include <memory>

class MbTilesFile;
class QWebEngineUrlRequestJob;
class TileReader;

// Answers the map page's requests on the program's own scheme (MapScheme):
// the page (its Content-Security-Policy naming the tiles' origin, so that
// images come from there and scripts only from here), its script and style,
// Leaflet's files from where Debian installs them, Qt's WebChannel script,
// and the tiles of the MBTiles file, if one is set, read on a thread of
// their own. Anything else is not found.
class MapSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // Where libjs-leaflet and libjs-leaflet.markercluster put their files.
    static constexpr const char *kLeafletFolder = "/usr/share/javascript/leaflet/";

    // `tiles` as config.ini gives them; `mbtiles` the file opened from
    // them, if any (its tiles are read off the window's thread from now on).
    MapSchemeHandler(const MapTileSource &tiles, std::unique_ptr<MbTilesFile> mbtiles, QObject *parent = nullptr);
    ~MapSchemeHandler() override;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The page as it is served.
    QByteArray page() const;

signals:
    void tileWanted(quint64 request, int zoom, int x, int y);

private:
    void answerTile(QWebEngineUrlRequestJob *job, const QString &path);
    void tileRead(quint64 request, const QByteArray &bytes, const QByteArray &mimeType);

    MapTileSource m_tiles;
    QThread m_thread;
    TileReader *m_reader = nullptr;
    quint64 m_next = 0;
    QHash<quint64, QPointer<QWebEngineUrlRequestJob>> m_waiting;
};
