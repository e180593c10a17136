#pragma once

#include "core/geo/geoposition.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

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

// Writes positions of many spots in the caller's transaction (an import):
// the table is made, and the positions of spots that are gone removed, on
// the first write; each statement is prepared once.
class Writer {
public:
    Writer();
    ~Writer();
    // Sets or takes away (nothing) the position of the spot `spotId`.
    void set(Connection &connection, const QString &spotId, const std::optional<GeoPosition> &position);

private:
    struct Statements;
    std::unique_ptr<Statements> m_statements;
};

} // namespace SpotPositions

// Every position of a spot that is there, read at once and kept sorted by
// the spot's key, 16 bytes a spot: for work that goes through a list of
// spots (an export, the map) without a statement per spot.
class PositionsByKey {
public:
    // Reads them on `connection`; none when the directory has no table.
    static PositionsByKey read(Connection &connection);

    std::optional<GeoPosition> of(qint64 spotKey) const;
    // The key as a list's cell holds it; nothing for text that is no key.
    std::optional<GeoPosition> of(QByteArrayView spotKey) const;
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        qint64 spot;
        qint32 longitude; // GeoPosition's units: within ±1.8e9
        qint32 latitude;
    };
    std::vector<Entry> m_entries;
    mutable std::size_t m_lastFound = std::size_t(-1);
};
