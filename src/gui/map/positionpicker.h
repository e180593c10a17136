#pragma once

#include "core/geo/geoposition.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class SpotMapView;

// 在地图上选取位置: the map, where a click or a dragged pin sets the
// position. The map is drawn in its tiles' datum; what is picked is turned
// into WGS-84, as positions are stored. Opens on `start` with its pin, or
// on all of China when there is none.
class PositionPicker : public QDialog {
    Q_OBJECT
public:
    explicit PositionPicker(const std::optional<GeoPosition> &start, QWidget *parent = nullptr);

    // WGS-84; nothing until a point is picked (or the start, if any).
    const std::optional<GeoPosition> &position() const { return m_position; }
    // What the editor says of the picked position: the datum it was
    // converted from; empty for WGS-84 tiles.
    QString note() const;

    SpotMapView *mapView() const { return m_map; }
    QLabel *positionLabel() const { return m_label; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    void picked(double latitude, double longitude);
    void showPosition();

    SpotMapView *m_map;
    QLabel *m_label;
    QDialogButtonBox *m_buttons;
    std::optional<GeoPosition> m_position;
};
