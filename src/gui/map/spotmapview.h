#pragma once

#include "core/geo/spotpins.h"
#include "core/settings/maptilesource.h"

#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>

class MapBridge;
class MapProfile;
class QWebChannel;
class QWebEngineView;

// A map page in a widget: Leaflet on the program's own scheme, with its own
// profile and its bridge on a WebChannel. The browser engine starts when the
// widget is first shown (as the web panes do), so a window whose map is
// never looked at never starts it. Spots mode shows the markers it is given
// and says which pin was clicked; Pick mode places one draggable pin where
// the user clicks and says where it is. Positions in and out are in the
// datum of the tiles (datum()).
class SpotMapView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Spots, Pick };

    explicit SpotMapView(Mode mode, QWidget *parent = nullptr);
    ~SpotMapView() override;

    GeoDatum datum() const { return m_tiles.datum; }
    // Where the map opens (the map's datum) and, picking, whether a pin
    // stands there already. Before the page is made.
    void setStart(double latitude, double longitude, int zoom, bool withPin);

    // Null until the page is made.
    QWebEngineView *view() const { return m_view; }
    MapBridge *bridge() const { return m_bridge; }
    bool isReady() const { return m_ready; }

    // What a pin's popup shows of a spot (MapBridge::describeSpot).
    void setDescribe(std::function<QVariantMap(const QString &spot)> describe) { m_describe = std::move(describe); }

    void showMarkers(const QVariantList &markers);
    void showCurrent(const QString &spot, const std::optional<SpotPins::LngLat> &at, bool centre);
    void fitTo(double west, double south, double east, double north);

signals:
    void ready();
    void viewMoved(const SpotPins::View &view);
    void spotChosen(const QString &spot);
    void positionPicked(double latitude, double longitude);
    void pointClicked(double latitude, double longitude);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ensurePage();

    Mode m_mode;
    MapTileSource m_tiles;
    QVariantMap m_start;
    MapProfile *m_profile = nullptr;
    QWebEngineView *m_view = nullptr;
    QWebChannel *m_channel = nullptr;
    MapBridge *m_bridge = nullptr;
    bool m_ready = false;
    std::function<QVariantMap(const QString &spot)> m_describe;
};
