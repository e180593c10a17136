#pragma once

#include "core/geo/geoposition.h"

#include <QString>

#include <optional>

class Connection;

// Where each spot lies, in a table of its own keyed by the spot's key, so
// that the directory's two tables, and every statement another copy of the
// program runs on them, stay as they are. Positions are WGS-84 degrees with
// at most seven decimals (GeoPosition), written as that text into REAL
// columns and read back through GeoPosition::fromDegrees, which gives the
// same units again.
//
// A directory made by an older copy has no such table: it is made on the
// first write of a position, and every read copes without it. A position
// whose spot another program deleted is ignored (every read joins `fish`)
// and removed by the next write of positions.
namespace SpotPositions {

inline constexpr const char *kTable = "fish_position";

// Whether the directory on `connection` has the table.
bool tableExists(Connection &connection);
// Makes the table (and its index on latitude and longitude, which a search
// for the spots near a point narrows by) when it is missing.
void ensureTable(Connection &connection);

// The stored position of a spot; nothing when it has none (or the table is
// missing).
std::optional<GeoPosition> read(Connection &connection, const QString &spotId);
// Sets the spot's position, or takes it away (nothing); inside the caller's
// transaction. Also removes the positions of spots that are gone.
void write(Connection &connection, const QString &spotId, const std::optional<GeoPosition> &position);
// Takes away what the table holds for `spotId`, when there is a table.
void remove(Connection &connection, const QString &spotId);
// Removes the positions whose spot is gone.
void removeOrphans(Connection &connection);

// A stored position from the text of its two cells; nothing for empty or
// damaged cells.
std::optional<GeoPosition> fromCells(QByteArrayView longitude, QByteArrayView latitude);

} // namespace SpotPositions
