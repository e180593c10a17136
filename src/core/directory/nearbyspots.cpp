/*
 * Fetches candidates from a box of latitudes and longitudes, measures each one against the centre
 * and drops those outside the circle. The list is trimmed while rows still stream in, so it never
 * grows past twice kMaxFound, however dense the area. One ordering serves both the trimming and
 * the final sort, so what is cut is what would have sorted last.
 */
#include "core/directory/nearbyspots.h"

#include "core/database/statement.h"
#include "core/directory/spotpositions.h"
#include "core/geo/geodistance.h"

#include <algorithm>

namespace NearbySpots {

namespace {
QString number(double degrees)
{
    // 17 significant digits bring back the same double. With the default six, 116.397128 would be
    // bound as 116.397 and the edge of the box would move.
    return QString::number(degrees, 'g', 17);
}
} // namespace

std::vector<Found> find(Connection &connection, const GeoPosition &centre, double radiusMetres)
{
    std::vector<Found> found;
    if (!SpotPositions::tableExists(connection))
        return found;
    const GeoBox box = GeoBox::around(centre, radiusMetres);
    SqlParams params{{QStringLiteral("south"), number(box.south)}, {QStringLiteral("north"), number(box.north)}};
    QString sql = QStringLiteral("select f.id, f.qyid, f.reservoir, f.address, p.longitude, p.latitude "
                                 "from fish_position p join fish f on f.id = p.fish_id "
                                 "where p.latitude between :south and :north");
    if (!box.allLongitudes) {
        QStringList ranges;
        const QList<std::pair<double, double>> pieces = box.longitudeRanges();
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            ranges.append(QStringLiteral("p.longitude between :west%1 and :east%1").arg(i));
            params.append({QStringLiteral("west%1").arg(i), number(pieces[i].first)});
            params.append({QStringLiteral("east%1").arg(i), number(pieces[i].second)});
        }
        // The brackets are needed: `and` binds tighter than `or`, so a second range would
        // otherwise escape the latitude condition.
        sql += QStringLiteral(" and (%1)").arg(ranges.join(QStringLiteral(" or ")));
    }
    const auto nearer = [](const Found &a, const Found &b) {
        // Equal distances are ordered by key, compared as text ("10" before "9"), so ties come out
        // the same each time.
        return a.metres < b.metres || (a.metres == b.metres && a.spotId < b.spotId);
    };
    // However many lie within the distance, only the nearest are kept.
    const auto keepNearest = [&] {
        std::nth_element(found.begin(), found.begin() + kMaxFound, found.end(), nearer);
        found.erase(found.begin() + kMaxFound, found.end());
    };
    Statement statement(connection, sql, params);
    while (statement.next()) {
        const RowReader &row = statement.row();
        const std::optional<GeoPosition> at = SpotPositions::fromCells(row.cell(4), row.cell(5));
        if (!at)
            continue;
        const double metres = GeoDistance::metres(centre, *at);
        // The corners of the box lie outside the circle; a spot exactly at the radius stays.
        if (metres > radiusMetres)
            continue;
        found.push_back({QString::fromUtf8(row.cell(0)), QString::fromUtf8(row.cell(1)), QString::fromUtf8(row.cell(2)),
                         QString::fromUtf8(row.cell(3)), *at, metres});
        if (found.size() >= std::size_t(2 * kMaxFound))
            keepNearest();
    }
    if (found.size() > std::size_t(kMaxFound))
        keepNearest();
    std::sort(found.begin(), found.end(), nearer);
    return found;
}

} // namespace NearbySpots
