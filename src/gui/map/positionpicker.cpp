/*
 * Lets the user set a position by clicking or dragging on a map. m_position is kept in WGS-84
 * while the map works in its tiles' datum, so coordinates are converted on the way in by the
 * constructor and on the way out by picked. After either, showPosition brings the label and the OK
 * button into line with m_position.
 */
#include "gui/map/positionpicker.h"

#include "core/geo/datumconversion.h"
#include "gui/map/spotmapview.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Calls every datum other than BD-09 "GCJ-02", so WGS-84 has to be ruled out first, as note does.
QString datumName(GeoDatum datum)
{
    return datum == GeoDatum::Bd09 ? QStringLiteral("BD-09") : QStringLiteral("GCJ-02");
}
} // namespace

PositionPicker::PositionPicker(const std::optional<GeoPosition> &start, QWidget *parent)
    : QDialog(parent), m_position(start)
{
    setObjectName(QStringLiteral("positionPicker"));
    setWindowTitle(QStringLiteral("在地图上选取位置"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("在地图上点一下放下图钉，或拖动图钉到钓场所在的位置。"), this);
    hint->setTextFormat(Qt::PlainText);
    layout->addWidget(hint);
    m_map = new SpotMapView(SpotMapView::Mode::Pick, this);
    m_map->setObjectName(QStringLiteral("pickerMap"));
    if (start) {
        // LngLat takes the longitude first, setStart the latitude first; swapping them would still
        // compile.
        const DatumConversion::LngLat at =
            DatumConversion::convert(DatumConversion::LngLat{start->longitude(), start->latitude()}, GeoDatum::Wgs84,
                                     m_map->datum());
        m_map->setStart(at.latitude, at.longitude, 13, true);
    }
    layout->addWidget(m_map, 1);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("pickedPosition"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_label);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_map, &SpotMapView::positionPicked, this, &PositionPicker::picked);
    // Needs the label and the buttons to exist. Without a start it disables OK from the outset.
    showPosition();
}

void PositionPicker::picked(double latitude, double longitude)
{
    // Leaflet gives longitudes past ±180 when the world is panned round.
    longitude = std::remainder(longitude, 360.0);
    // If the degrees are refused or can't be converted, the position picked before is kept and
    // shown again.
    if (const std::optional<GeoPosition> at = GeoPosition::fromDegrees(longitude, latitude))
        if (const std::optional<GeoPosition> wgs = DatumConversion::convert(*at, m_map->datum(), GeoDatum::Wgs84))
            m_position = wgs;
    showPosition();
}

void PositionPicker::showPosition()
{
    m_label->setText(m_position ? QStringLiteral("经度 %1，纬度 %2").arg(m_position->longitudeText(), m_position->latitudeText())
                                : QStringLiteral("还没有选取位置。"));
    // The dialog can't be accepted through OK without a position.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_position.has_value());
}

QString PositionPicker::note() const
{
    if (m_map->datum() == GeoDatum::Wgs84)
        return {};
    return QStringLiteral("已将地图上的 %1 坐标换算为 GPS 坐标（WGS-84）。").arg(datumName(m_map->datum()));
}
