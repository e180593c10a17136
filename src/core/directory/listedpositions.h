#pragma once

#include "core/geo/spotpins.h"

#include <vector>

class Connection;
class RowSet;

// The positions of the spots a list holds, read in one go on a worker
// thread: a short list by its keys, a long one from every position at once
// (PositionsByKey), so that neither reads more than it needs. Spots without
// a position are left out; a directory without the table of positions has
// none.
namespace ListedPositions {

// Lists of up to this many spots are read by key.
inline constexpr int kByKeyLimit = 2000;

// The spots of `rows` (a list of spots: its column `id` is the key).
// Throws DatabaseError, or StoppedOnRequest when the connection's stop
// check says so.
std::vector<SpotPins::Spot> read(Connection &connection, const RowSet &rows);

} // namespace ListedPositions
