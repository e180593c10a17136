#pragma once

#include "core/geo/spotpins.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class DirectorySession;
class Job;
class QAction;
class QLabel;
class ShownSpots;
class SpotGrid;
class SpotMapView;

// The 钓场地图 page: the spots of the list on show as pins (clusters where
// they crowd), following the list and the grid's current row both ways.
// Each complete list (a region's, a search, the list read again after a
// change) has its positions read in a job off the window's thread, only
// while the page is on screen (or once it comes on screen): the grid's
// statements stay as they are. The markers of each view are worked out on a
// thread of the pool, the newest view winning. A click on a pin makes its
// spot the grid's current row; a new current row centres its pin, drawn
// apart from the clusters. The line above the map says how many of the
// list's spots have a position.
class SpotMapPage : public QWidget {
    Q_OBJECT
public:
    SpotMapPage(ShownSpots *spots, SpotGrid *grid, DirectorySession *session, QWidget *parent = nullptr);
    ~SpotMapPage() override;

    SpotMapView *mapView() const { return m_map; }
    QLabel *summary() const { return m_summary; }
    // The pins of the list on show; null before they are read.
    std::shared_ptr<const SpotPins> pins() const { return m_pins; }
    bool isReadingPositions() const { return !m_reading.isNull(); }

    // 显示地图: the page.
    QAction *showMapAction() const { return m_showMap; }
    // 在地图上显示: the page, centred on the current spot's pin.
    QAction *showOnMapAction() const { return m_showOnMap; }
    // 附近的钓场…: the spots near the current spot (or the point last
    // clicked on the map, or coordinates typed in).
    QAction *nearbySpotsAction() const { return m_nearby; }

signals:
    // The page wants to be shown.
    void showRequested();
    // A spot chosen among those nearby, to be made the grid's current row.
    void spotWanted(const QString &regionId, const QString &spotId);
    // The pins of a list are in (for tests and benchmarks).
    void pinsShown(int pins);
    void markersShown(int markers);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listChanged();
    void readPositions();
    void pinsRead(std::shared_ptr<const SpotPins> pins, int listed);
    void askMarkers();
    void showCurrent(bool centre);
    void chooseSpot(const QString &spot);
    void findNearby();
    // The row of the list on show that holds `key`; -1 for none.
    int rowOf(qint64 key) const;

    ShownSpots *m_spots;
    SpotGrid *m_grid;
    DirectorySession *m_session;
    QLabel *m_summary;
    SpotMapView *m_map;
    QAction *m_showMap;
    QAction *m_showOnMap;
    QAction *m_nearby;
    // Where the map was last clicked off the pins, WGS-84.
    std::optional<GeoPosition> m_clicked;
    std::shared_ptr<const SpotPins> m_pins;
    QPointer<Job> m_reading;
    bool m_stale = true;
    // The list the pins are of: a new one is shown whole at first, once the
    // page is ready.
    QString m_pinnedList;
    bool m_fitWanted = false;
    std::optional<SpotPins::View> m_view;
    quint64 m_markersAsked = 0;
};
