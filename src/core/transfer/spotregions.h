#pragma once

#include "core/import/regionresolver.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <vector>

class Connection;

// The region each exported spot lies in, as its path from the top of the
// tree (RegionPath: "湖北省/武汉市/江夏区", as the importer reads it), read
// on the connection the export runs on. A spot whose region is gone has an
// empty path.
//
// Each region's path is made once, the first time a spot of it is written.
// A list whose rows carry their region key (qyid) is served from that; one
// without it (the first list) by spot key: the spots' region keys are then
// read once, from the small index on fish's region key where there is one,
// and kept sorted by spot key, 16 bytes a spot.
class SpotRegions {
public:
    explicit SpotRegions(Connection &connection);

    QByteArrayView pathOfRegion(QByteArrayView regionId);
    QByteArrayView pathOfSpot(QByteArrayView spotId);

private:
    struct SpotRegion {
        qint64 spot;
        qint64 region;
    };
    QByteArrayView pathOf(qint64 regionId);
    void readSpotRegions();

    Connection &m_connection;
    RegionResolver m_resolver;
    QHash<qint64, QByteArray> m_paths;
    std::vector<SpotRegion> m_spotRegions;
    std::size_t m_lastFound = std::size_t(-1);
    bool m_spotRegionsRead = false;
};
