#pragma once

#include "core/geo/spotpins.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// The map page's one object on its WebChannel, "bridge": what the program
// tells the page (its settings, the markers of the view, the current spot,
// where to look) and what the page tells the program (it is ready, the view
// moved, a pin was clicked, a point picked). Everything travels as data
// (numbers and strings in lists and maps); the page sets texts as text, so a
// spot's name is never markup or code.
class MapBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap config READ config CONSTANT)
public:
    explicit MapBridge(QVariantMap config, QObject *parent = nullptr)
        : QObject(parent), m_config(std::move(config))
    {
    }
    QVariantMap config() const { return m_config; }

    // What a pin's popup shows of a spot: name, scale, fish, address; empty
    // when the spot is not listed.
    std::function<QVariantMap(const QString &spot)> describeSpot;

    // The page's form of markers, and of one.
    static QVariantList markerList(const QList<SpotPins::Marker> &markers,
                                   const std::function<QString(const SpotPins::Marker &)> &nameOf);

public slots:
    // ---- called by the page
    void ready() { emit pageReady(); }
    void viewChanged(int zoom, double west, double south, double east, double north)
    {
        emit viewMoved(zoom, west, south, east, north);
    }
    void pinClicked(const QString &spot) { emit spotChosen(spot); }
    QVariantMap describe(const QString &spot) { return describeSpot ? describeSpot(spot) : QVariantMap(); }
    void picked(double latitude, double longitude) { emit positionPicked(latitude, longitude); }
    void clicked(double latitude, double longitude) { emit pointClicked(latitude, longitude); }

signals:
    // ---- for the page
    void markersChanged(const QVariantList &markers);
    // `spot` empty: none is current.
    void currentChanged(const QString &spot, double latitude, double longitude, bool centre);
    void fitTo(double west, double south, double east, double north);

    // ---- for the program (degrees in the map's datum)
    void pageReady();
    void viewMoved(int zoom, double west, double south, double east, double north);
    void spotChosen(const QString &spot);
    void positionPicked(double latitude, double longitude);
    void pointClicked(double latitude, double longitude);

private:
    QVariantMap m_config;
};
